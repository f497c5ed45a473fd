#pragma once

#include "controls/Control.h"

#include <string>
#include <vector>

// A drop-down list: the user picks one of its items and can type nothing.
class TComboBox final : public TControl {
public:
    TComboBox(TComponentKey, TControl& AParent);

    // What the class publishes to window definitions.
    static const TClassInfo& ClassInfo();

    void SetItems(const std::vector<std::string>& AItems);
    std::vector<std::string> Items() const;

    // The height of an item as drawn by its owner; a drop-down list draws its own items in its font,
    // so this is kept as designed and changes nothing on screen.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AItemHeight) { FItemHeight = AItemHeight; }

    // The selected item's index, or -1 when none is selected.
    int ItemIndex() const;
    // Selects the item at AIndex, or none for -1. Throws std::out_of_range for any other index outside
    // the items.
    void SetItemIndex(int AIndex);

private:
    int FItemHeight{};
};
