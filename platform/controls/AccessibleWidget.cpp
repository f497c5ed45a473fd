#include "controls/widget/AccessibleWidget.h"

#include "controls/widget/ScreenPixels.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

QRect AccessibleWidget::rect() const {
    const QWidget* Widget = widget();
    return Widget->isVisible() ? ScreenPixels(*Widget, Widget->rect()) : QRect();
}

namespace {

// The one notification of a window, told as showing each time it says something. It is no child of
// the window's, so that a reader reviewing the window meets only what the window shows.
class AccessibleNotice final : public AccessibleLeaf {
public:
    using AccessibleLeaf::AccessibleLeaf;

    void SetText(const QString& Text) { FText = Text; }

    bool isValid() const override { return OwnerLives(); }
    QString text(QAccessible::Text What) const override {
        return What == QAccessible::Name ? FText : QString();
    }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString FText;
};

// Holds a window's notice for as long as the window lives; Qt's cache owns the interface itself.
class NoticeHolder final : public QObject {
public:
    explicit NoticeHolder(QWidget& Window)
        : QObject(&Window), FId(QAccessible::registerAccessibleInterface(new AccessibleNotice(Window))) {}
    ~NoticeHolder() override {
        if (QCoreApplication::instance() != nullptr)
            QAccessible::deleteAccessibleInterface(FId);
    }

    AccessibleNotice& Notice() const {
        return *static_cast<AccessibleNotice*>(QAccessible::accessibleInterface(FId));
    }

private:
    QAccessible::Id FId;
};

} // namespace

void Say(QWidget& Near, const QString& Text) {
    if (Text.isEmpty())
        return;
    QWidget& Window = *Near.window();
    NoticeHolder* Holder = nullptr;
    for (QObject* Child : Window.children())
        if ((Holder = dynamic_cast<NoticeHolder*>(Child)) != nullptr)
            break;
    if (Holder == nullptr)
        Holder = new NoticeHolder(Window);
    AccessibleNotice& Notice = Holder->Notice();
    Notice.SetText(Text);
    QAccessibleEvent Shown(&Notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&Shown);
}
