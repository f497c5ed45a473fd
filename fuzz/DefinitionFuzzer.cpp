#include "forms/reading/FormReader.h"
#include "frmMainFrm.h"
#include "objects/Cast.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Widgets need the application object, which must outlive every input and see fixed arguments: the
// fuzzer's own flags would otherwise reach Qt's parser, which takes some of them for its own.
void EnsureApplication() {
    static int Argc = 1;
    static char Name[] = "pellandor_fuzz_definition";
    static char* Argv[] = {Name, nullptr};
    // No display is wanted, and a developer's DISPLAY must not pull a real X server into the run.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication App(Argc, Argv);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    EnsureApplication();
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    // A refused definition is the reader doing its job, and so is a handler bound to an event whose
    // sender it cannot take, which fails the window's creation with a clear message. Any other exception
    // escapes on purpose, so that libFuzzer reports it as a finding with the input that caused it.
    try {
        TFormPtr<TMainFrm> Form = TForm::Create<TMainFrm>(Text, "fuzz");
    } catch (const TDefinitionError&) {
    } catch (const TInvalidCast&) {
    }
    return 0;
}
