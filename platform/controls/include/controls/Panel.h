#pragma once

#include "controls/Control.h"

#include <string>

// A raised strip that other controls stand on, with an optional caption in its middle.
class TPanel final : public TControl {
public:
    TPanel(TComponentKey, TControl& AParent);

    // What the class publishes to window definitions.
    static const TClassInfo& ClassInfo();

    std::string Caption() const;
    void SetCaption(const std::string& ACaption);
};
