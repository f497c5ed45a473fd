#pragma once

#include "controls/Control.h"
#include "controls/Events.h"
#include "forms/DefinitionError.h"
#include "forms/Published.h"
#include "graphics/Color.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm;

// Frees a form the way it must go: hidden first, then OnDestroy, then the form and its controls.
struct TFormDeleter {
    void operator()(TForm* Form) const noexcept;
};

template <typename T> using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// A top-level window built from its window definition, owning the controls created on it. It starts
// hidden; OnCreate runs once the form is complete, and OnDestroy once it is hidden for good, before any
// of it is torn down.
class TForm : public TControl, private TControlOwner {
public:
    ~TForm() override;

    // What every form publishes to its window definition, whatever its own class is called.
    static const TClassInfo& ClassInfo();

    // Creates a T from the definition that T's class names, then runs its OnCreate. Throws
    // TDefinitionError, naming the place, for a definition that does not fit T, and passes on an error
    // from OnCreate, after OnDestroy has run.
    template <std::derived_from<TForm> T> static TFormPtr<T> Create() {
        TFormPtr<T> Form(new T());
        Form->ReadBuiltIn(T::Class.Name, T::Class.Definition, T::Class.Bind(*Form));
        Form->DoCreate();
        return Form;
    }

    // The same from a definition's text; Source names it in messages.
    template <std::derived_from<TForm> T>
    static TFormPtr<T> Create(const std::string& Definition, std::string_view Source) {
        TFormPtr<T> Form(new T());
        Form->Read(T::Class.Name, Definition, Source, T::Class.Bind(*Form));
        Form->DoCreate();
        return Form;
    }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    std::string Caption() const;
    void SetCaption(const std::string& ACaption);

    TColor Color() const override { return FColor; }
    void SetColor(TColor AColor);

    // The window's place and size as designed: Left and Top on the screen, Width and Height with the
    // frame and title bar, which the designer reckoned at 8 pixels a side and 30 on top. Values beyond
    // LargestExtent are taken as that.
    struct TOuterBounds {
        int Left;
        int Top;
        int Width;
        int Height;
    };
    TOuterBounds OuterBounds() const;
    void SetOuterBounds(const TOuterBounds& ABounds);

    // The height of a line of the designer's text; kept as designed, since nothing is rescaled for it.
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int ATextHeight) { FTextHeight = ATextHeight; }

    bool Visible() const;
    void Show();
    void Hide();

protected:
    TForm();

private:
    friend struct TFormDeleter;
    // The definition reader, which builds the form's controls.
    friend class TFormBuilding;

    // Builds the form from the definition built in as Resource, or from Definition's text, whose root
    // must be of class ClassName, binding Bindings. Throws TDefinitionError at the first mistake.
    void ReadBuiltIn(std::string_view ClassName, std::string_view Resource,
                     const std::vector<TBinding>& Bindings);
    void Read(std::string_view ClassName, const std::string& Definition, std::string_view Source,
              const std::vector<TBinding>& Bindings);

    // Creates a control of Class on AParent (this form or one of its controls), owned by this form.
    TControl& CreateControl(const TClassInfo& Class, TControl& AParent);

    // Lays out the aligned controls again, parents before their children.
    void AlignControls();

    // Chains the controls that take the keyboard focus in the order Tab visits them: each parent's
    // children by their TabOrder, a container's controls where the container stands. The first of them
    // has the focus when the window opens.
    void ArrangeTabOrder();

    void DoCreate();
    void DoDestroy();

    TColor FColor{clBtnFace};
    int FTextHeight{};
    bool FCreated{};
    // In creation order, so that every control comes after its parent.
    std::vector<std::unique_ptr<TControl>> FControls;
};
