#pragma once

#include "Control.h"

// A raised strip that other controls stand on.
class TPanel final : public TControl {
public:
    TPanel(ComponentKey, TControl& AParent);
};
