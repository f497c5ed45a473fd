#include "forms/display/LoadedXcb.h"

#include <dlfcn.h>

void* LoadedXcbSymbol(const char* Name) {
    void* Xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (Xcb == nullptr)
        return nullptr;
    void* Symbol = dlsym(Xcb, Name);
    // Only the reference just taken goes: the plugin's keeps the library, and so the symbol, loaded.
    dlclose(Xcb);
    return Symbol;
}
