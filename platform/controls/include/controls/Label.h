#pragma once

#include "controls/Control.h"

#include <string>

// A line of text that sizes itself to its caption.
class TLabel final : public TControl {
public:
    TLabel(TComponentKey, TControl& AParent);

    // What the class publishes to window definitions.
    static const TClassInfo& ClassInfo();

    std::string Caption() const;
    void SetCaption(const std::string& ACaption);

    // The control that the label names, for screen readers: its caption becomes that control's name.
    // Throws std::invalid_argument for a control that takes no keyboard focus.
    const TControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TControl& AControl);

private:
    const TControl* FFocusControl{};
};
