#include "controls/ComboBox.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/WidgetOf.h"

#include <QComboBox>
#include <QWheelEvent>

#include <stdexcept>

namespace {

// Qt's list takes the wheel wherever the pointer passes over it, and the focus with it; a list that a
// user crosses on the way to the drawing area would change under them. Here only the list that has the
// keyboard focus takes the wheel.
class DropDownList final : public QComboBox {
public:
    explicit DropDownList(QWidget* Parent) : QComboBox(Parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* Event) override {
        if (hasFocus())
            QComboBox::wheelEvent(Event);
        else
            Event->ignore();
    }
};

QComboBox& ComboBoxOf(const TComboBox& ComboBox) {
    return static_cast<QComboBox&>(WidgetOf(ComboBox));
}

} // namespace

TComboBox::TComboBox(ComponentKey, TControl& AParent)
    : TControl(&AParent, Holding(std::make_unique<DropDownList>(ParentWidget(&AParent)))) {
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
            Published<TComboBox>(
                "ItemHeight", TValueKind::Integer,
                [](TComboBox& B, const TValue& V) { B.SetItemHeight(PropertyValue::Positive(V)); }),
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
