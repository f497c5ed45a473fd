#pragma once

#include "Color.h"
#include "Control.h"
#include "Events.h"

#include <concepts>
#include <memory>
#include <string>
#include <vector>

class TForm;

// Frees a form the way it must go: hidden first, then OnDestroy, then the form and its controls.
struct TFormDeleter {
    void operator()(TForm* Form) const noexcept;
};

template <typename T> using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// A top-level window that owns the controls created on it. It starts hidden; OnCreate runs once the
// form is fully constructed, and OnDestroy once it is hidden for good, before any of it is torn down.
class TForm : public TControl {
public:
    ~TForm() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    std::string Caption() const;
    void SetCaption(const std::string& ACaption);

    TColor Color() const { return FColor; }
    void SetColor(TColor AColor);

    bool Visible() const;
    void Show();
    void Hide();

    // Lays out the aligned controls again, parents before their children.
    void AlignControls();

    // Creates a T on AParent (this form or one of its controls), owned by this form.
    template <std::derived_from<TControl> T> T& CreateControl(TControl& AParent) {
        auto Control = std::make_unique<T>(ComponentKey{}, AParent);
        T& Created = *Control;
        FControls.push_back(std::move(Control));
        return Created;
    }

    // Constructs a T, then runs its OnCreate.
    template <std::derived_from<TForm> T> static TFormPtr<T> Create() {
        TFormPtr<T> Form(new T());
        Form->DoCreate();
        return Form;
    }

protected:
    TForm();

private:
    friend struct TFormDeleter;

    void DoCreate();
    void DoDestroy();

    TColor FColor{clBtnFace};
    // In creation order, so that every control comes after its parent.
    std::vector<std::unique_ptr<TControl>> FControls;
};
