#pragma once

#include "graphics/Color.h"
#include "graphics/Font.h"
#include "objects/Object.h"

#include <memory>
#include <optional>
#include <string>

struct TClassInfo;
// What holds the window system's widget behind a control, which only the layer knows.
struct TWidgetHolder;

// Proof that an owner of controls is creating a control: a control belongs to its owner (a form), which
// frees it in step with its widgets.
class TComponentKey {
    friend class TControlOwner;
    TComponentKey() = default;
};

// What owns the controls it creates, and alone can make the key that a control's constructor takes.
class TControlOwner {
protected:
    static TComponentKey CreationKey() { return {}; }
    ~TControlOwner() = default;
};

// How a control follows its parent's size: alTop takes a strip of its own height across the top,
// alClient whatever the other aligned controls leave.
enum class TAlign { alNone, alTop, alClient };

// The largest size and the farthest position that a control can take, each way: Qt's own limit.
inline constexpr int LargestExtent = 16777215;
// The tallest font, in pixels, that a control takes.
inline constexpr int LargestFontHeight = 1000;

// A visible part of a form, backed by one widget that it owns.
class TControl : public TObject {
public:
    ~TControl() override;

    // What the class publishes to window definitions.
    static const TClassInfo& ClassInfo();

    const std::string& Name() const { return FName; }
    void SetName(const std::string& AName) { FName = AName; }

    // Null for a form.
    TControl* Parent() const { return FParent; }

    // In the parent's client pixels.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign AAlign) { FAlign = AAlign; }

    // The colour behind what the control shows; one without a colour of its own shows its parent's.
    virtual TColor Color() const;

    // The control's own font once one is set; until then its parent's, as the widget shows it. A height
    // beyond LargestFontHeight either way is taken as that.
    TFont Font() const;
    void SetFont(const TFont& AFont);

    // What a screen reader says the control is and what it does.
    void SetAccessibleName(const std::string& AName);
    void SetAccessibleDescription(const std::string& ADescription);

    // Where the Tab key reaches the control among its siblings; none for a control that Tab passes by.
    std::optional<int> TabOrder() const { return FTabOrder; }
    void SetTabOrder(int ATabOrder) { FTabOrder = ATabOrder; }

protected:
    TControl(TControl* AParent, std::unique_ptr<TWidgetHolder> AWidget);

private:
    friend struct TWidgetHolder;

    std::string FName;
    TControl* FParent;
    std::unique_ptr<TWidgetHolder> FWidget;
    TAlign FAlign{TAlign::alNone};
    std::optional<TFont> FFont;
    std::optional<int> FTabOrder;
};
