#include "ComboBox.h"

#include "ClassInfo.h"
#include "WidgetOf.h"

#include <QComboBox>

#include <stdexcept>

namespace {

QComboBox& ComboBoxOf(const TComboBox& ComboBox) {
    return static_cast<QComboBox&>(WidgetOf(ComboBox));
}

} // namespace

TComboBox::TComboBox(ComponentKey, TControl& AParent)
    : TControl(&AParent, std::make_unique<QComboBox>(ParentWidget(&AParent))) {
    ComboBoxOf(*this).setEditable(false);
}

void TComboBox::SetItems(const std::vector<std::string>& AItems) {
    QComboBox& ComboBox = ComboBoxOf(*this);
    ComboBox.clear();
    for (const std::string& Item : AItems)
        ComboBox.addItem(QString::fromStdString(Item));
    // Qt selects the first item added; nothing is selected until an index is set.
    ComboBox.setCurrentIndex(-1);
}

std::vector<std::string> TComboBox::Items() const {
    const QComboBox& ComboBox = ComboBoxOf(*this);
    std::vector<std::string> Items;
    for (int Index = 0; Index < ComboBox.count(); ++Index)
        Items.push_back(ComboBox.itemText(Index).toStdString());
    return Items;
}

int TComboBox::ItemIndex() const {
    return ComboBoxOf(*this).currentIndex();
}

void TComboBox::SetItemIndex(int AIndex) {
    QComboBox& ComboBox = ComboBoxOf(*this);
    if (AIndex < -1 || AIndex >= ComboBox.count())
        throw std::out_of_range("item index " + std::to_string(AIndex) + " out of bounds (" +
                                std::to_string(ComboBox.count()) + " items)");
    ComboBox.setCurrentIndex(AIndex);
}

const TClassInfo& TComboBox::ClassInfo() {
    static const TClassInfo Class{
        "TComboBox",
        &TControl::ClassInfo(),
        false,
        CreateOn<TComboBox>,
        {
            // The one style there is: a drop-down list that takes no typing.
            Published<TComboBox>("Style", TValueKind::OneOf, [](TComboBox&, const TValue&) {},
                                 {"csDropDownList"}),
            Published<TComboBox>("ItemHeight", TValueKind::Integer,
                                 [](TComboBox& B, const TValue& V) { B.SetItemHeight(Positive(V)); }),
            Published<TComboBox>(
                "Items", TValueKind::TextList,
                [](TComboBox& B, const TValue& V) { B.SetItems(std::get<std::vector<std::string>>(V)); }),
            Published<TComboBox>("ItemIndex", TValueKind::Integer,
                                 [](TComboBox& B, const TValue& V) { B.SetItemIndex(std::get<int>(V)); }),
            TabOrderProperty(),
        },
        {},
    };
    return Class;
}
