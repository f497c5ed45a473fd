#pragma once

// A symbol of libxcb's, where Qt's X11 plugin has loaded the library; null where it has not. The
// program never loads libxcb itself: it is the X11 plugin's, and the program runs without X11.
void* LoadedXcbSymbol(const char* Name);

// LoadedXcbSymbol's function, as the type the caller declares for it.
template <typename Function> Function LoadedXcb(const char* Name) {
    return reinterpret_cast<Function>(LoadedXcbSymbol(Name));
}
