#pragma once

#include "Control.h"

#include <string>

// A line of text that sizes itself to its caption.
class TLabel final : public TControl {
public:
    TLabel(ComponentKey, TControl& AParent);

    std::string Caption() const;
    void SetCaption(const std::string& ACaption);
};
