#include "Form.h"

#include "Application.h"
#include "ColorToQt.h"
#include "WidgetOf.h"

#include <QResizeEvent>
#include <QWidget>

namespace {

class FormWindow final : public QWidget {
public:
    explicit FormWindow(TForm& Owner) : FOwner(Owner) {}

protected:
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        FOwner.AlignControls();
    }

private:
    TForm& FOwner;
};

} // namespace

TForm::TForm() : TControl(nullptr, std::make_unique<FormWindow>(*this)) {
    SetColor(FColor);
}

TForm::~TForm() {
    // Children before parents: a control's widget must go before the widget it stands on.
    while (!FControls.empty())
        FControls.pop_back();
}

void TFormDeleter::operator()(TForm* Form) const noexcept {
    Form->Hide();
    Form->DoDestroy();
    delete Form;
}

void TForm::DoCreate() {
    AlignControls();
    if (OnCreate)
        Application.Dispatch([&] { OnCreate(*this); });
}

void TForm::DoDestroy() {
    if (OnDestroy)
        Application.Dispatch([&] { OnDestroy(*this); });
}

std::string TForm::Caption() const {
    return WidgetOf(*this).windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& ACaption) {
    WidgetOf(*this).setWindowTitle(QString::fromStdString(ACaption));
}

void TForm::SetColor(TColor AColor) {
    FillBackground(WidgetOf(*this), AColor);
    FColor = AColor;
}

bool TForm::Visible() const {
    return WidgetOf(*this).isVisible();
}

void TForm::Show() {
    WidgetOf(*this).show();
}

void TForm::Hide() {
    WidgetOf(*this).hide();
}

void TForm::AlignControls() {
    const auto AlignChildrenOf = [&](const TControl& Parent) {
        int Top = 0;
        int Bottom = Parent.Height();
        const int Width = Parent.Width();
        for (const auto& Control : FControls)
            if (Control->Parent() == &Parent && Control->Align() == TAlign::alTop) {
                Control->SetBounds(0, Top, Width, Control->Height());
                Top += Control->Height();
            }
        for (const auto& Control : FControls)
            if (Control->Parent() == &Parent && Control->Align() == TAlign::alClient)
                Control->SetBounds(0, Top, Width, std::max(0, Bottom - Top));
    };
    AlignChildrenOf(*this);
    for (const auto& Control : FControls)
        AlignChildrenOf(*Control);
}
