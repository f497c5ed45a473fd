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
class AccessibleNotice final : public QAccessibleInterface {
public:
    explicit AccessibleNotice(QWidget& Window) : FWindow(&Window) {}

    void SetText(const QString& Text) { FText = Text; }

    bool isValid() const override { return FWindow != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FWindow ? FWindow->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return FWindow ? QAccessible::queryAccessibleInterface(FWindow.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text What) const override {
        return What == QAccessible::Name ? FText : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<QWidget> FWindow;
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
