// A program on the layer whose one window cannot be made, for the tests of what its user meets then:
// its definition is not built in.
#include "FormOfTest.h"
#include "forms/Application.h"

namespace {

class TUncreatableForm final : public TFormOfTest<TUncreatableForm> {
public:
    static const TFormClass<TUncreatableForm> Class;
};

const TFormClass<TUncreatableForm> TUncreatableForm::Class{"TUncreatableForm", ":/no-such-window.json", {}};

const char* const Icon[] = {"1 1 1 1", "  c None", " "};

TUncreatableForm* UncreatableForm = nullptr;

} // namespace

int main() {
    Application.Initialize({"uncreatable", Icon, "org.pellandor.Uncreatable"});
    Application.CreateForm(UncreatableForm);
    Application.Run();
    return 0;
}
