// A program on the layer whose one window cannot be made, for the tests of what its user meets then:
// its definition is not built in.
#include "forms/Application.h"
#include "forms/Form.h"

namespace {

class TUncreatableForm final : public TForm {
public:
    static const TFormClass<TUncreatableForm> Class;

private:
    friend class TForm;
    TUncreatableForm() = default;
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
