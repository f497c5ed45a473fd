#include "controls/ComboBox.h"

#include "controls/published/ClassInfo.h"
#include "controls/widget/AccessibleWidget.h"
#include "controls/widget/ScreenPixels.h"
#include "controls/widget/WidgetOf.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

#include <algorithm>
#include <stdexcept>

namespace {

// Qt's list takes the wheel wherever the pointer passes over it, and the focus with it; a list that a
// user crosses on the way to the drawing area would change under them. Here only the list that has the
// keyboard focus takes the wheel.
class DropDownList final : public QComboBox {
public:
    explicit DropDownList(QWidget* Parent) : QComboBox(Parent) {
        setFocusPolicy(Qt::StrongFocus);
        // Qt asks the newest factory first and forgets them all with the application object, so each
        // list installs this after Qt's own; a second install of it is ignored.
        QAccessible::installFactory(Accessible);
        connect(this, &QComboBox::currentIndexChanged, this, [this] { SayChosen(); });
    }

    static QAccessibleInterface* Accessible(const QString&, QObject* Object);

private:
    // A reader speaks a list's value when the list takes the focus, but not when an arrow key or the
    // wheel changes it there, so the new value is said. While the list is open, its items are spoken
    // as they take the focus themselves.
    void SayChosen() {
        if (QAccessible::isActive() && hasFocus() && !(view() != nullptr && view()->isVisible()))
            Say(*this, currentText());
    }

protected:
    void wheelEvent(QWheelEvent* Event) override {
        if (hasFocus())
            QComboBox::wheelEvent(Event);
        else
            Event->ignore();
    }
};

// A list as a reader sees it: its value is the shown item, which it reads as the list's text. Qt's own
// account offers the value only through an interface its bridge does not export, so a reader finds none.
class AccessibleList final : public AccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleList(QComboBox* List) : AccessibleWidget(List, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType Type) override {
        if (Type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return AccessibleWidget::interface_cast(Type);
    }
    QString text(QAccessible::Text What) const override {
        return What == QAccessible::Value ? Shown() : AccessibleWidget::text(What);
    }
    QAccessible::State state() const override {
        QAccessible::State State = AccessibleWidget::state();
        State.expandable = true;
        State.expanded = List().view() != nullptr && List().view()->isVisible();
        return State;
    }

    // The shown item's text, which the user cannot edit or select.
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int Start, int End) const override {
        const QString Text = Shown();
        Start = std::clamp(Start, 0, static_cast<int>(Text.size()));
        End = std::clamp(End < 0 ? static_cast<int>(Text.size()) : End, Start, static_cast<int>(Text.size()));
        return Text.mid(Start, End - Start);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    // Where each character is drawn, in the screen's pixels, so that a reader reviewing the window by
    // what it shows finds the value where it stands.
    QRect characterRect(int Offset) const override {
        const QString Text = Shown();
        if (Offset < 0 || Offset >= Text.size())
            return {};
        const QComboBox& Combo = List();
        QStyleOptionComboBox Option;
        Option.initFrom(&Combo);
        const QRect Field =
            Combo.style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, &Combo);
        // From where the text before it ends to where it and that text end, so that characters abut.
        const QFontMetrics Metrics(Combo.font());
        const int Left = Field.left() + Metrics.horizontalAdvance(Text.left(Offset));
        const int Right = Field.left() + Metrics.horizontalAdvance(Text.left(Offset + 1));
        return ScreenPixels(Combo, QRect(Left, Field.top(), Right - Left, Field.height()));
    }
    int offsetAtPoint(const QPoint& Point) const override {
        for (int Offset = 0; Offset < characterCount(); ++Offset)
            if (characterRect(Offset).contains(Point))
                return Offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int Offset, int* Start, int* End) const override {
        *Start = *End = Offset;
        return {};
    }

private:
    const QComboBox& List() const { return static_cast<const QComboBox&>(*widget()); }
    QString Shown() const { return List().currentText(); }
};

QAccessibleInterface* DropDownList::Accessible(const QString&, QObject* Object) {
    auto* List = dynamic_cast<DropDownList*>(Object);
    return List == nullptr ? nullptr : new AccessibleList(List);
}

QComboBox& ComboBoxOf(const TComboBox& ComboBox) {
    return static_cast<QComboBox&>(WidgetOf(ComboBox));
}

} // namespace

TComboBox::TComboBox(TComponentKey, TControl& AParent)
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
