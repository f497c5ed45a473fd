#include "forms/Form.h"

#include "controls/Dispatch.h"
#include "controls/published/ClassInfo.h"
#include "controls/widget/AccessibleWidget.h"
#include "controls/widget/WidgetOf.h"
#include "forms/display/LoadedXcb.h"
#include "forms/reading/FormBuilding.h"
#include "forms/reading/FormReader.h"
#include "graphics/render/ColorToQt.h"
#include "objects/Cast.h"

#include <QAccessibleWidget>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTransform>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// The frame that a designed outer size includes.
constexpr int DesignedFrameSide = 8;
constexpr int DesignedFrameTop = 30;

// Makes Widget fill its background with Color; a desktop colour keeps following the desktop's palette.
void FillBackground(QWidget& Widget, TColor Color) {
    if (const auto Role = DesktopRole(Color)) {
        Widget.setBackgroundRole(*Role);
    } else {
        QPalette Palette = Widget.palette();
        Palette.setColor(QPalette::Window, ToQColor(Color));
        Widget.setPalette(Palette);
        Widget.setBackgroundRole(QPalette::Window);
    }
    Widget.setAutoFillBackground(true);
}

// Moves Window just far enough for all of its frame, as far as Qt knows it, to lie on the available area
// of its screen. On an axis where the frame is larger than the area, it goes to the area's start. A
// window whose title bar is off the screen cannot even be dragged back.
void KeepOnScreen(QWidget& Window) {
    const QScreen* Screen = Window.screen();
    if (Screen == nullptr)
        return;
    const QRect Area = Screen->availableGeometry();
    const QRect Frame = Window.frameGeometry();
    const auto Start = [](int At, int Extent, int AreaStart, int AreaExtent) {
        return std::max(AreaStart, std::min(At, AreaStart + AreaExtent - Extent));
    };
    const QPoint Place(Start(Frame.x(), Frame.width(), Area.x(), Area.width()),
                       Start(Frame.y(), Frame.height(), Area.y(), Area.height()));
    if (Place != Frame.topLeft())
        Window.move(Place);
}

class FormWindow final : public QWidget {
public:
    // Qt asks the newest factory first and forgets them all with the application object, so each
    // window installs this after Qt's own; a second install of it is ignored.
    explicit FormWindow(TForm& Owner) : FOwner(Owner) { QAccessible::installFactory(Accessible); }

    // A plain widget is a client area to Qt, which AT-SPI shows as filler; screen readers look for
    // an application's windows among its frames.
    static QAccessibleInterface* Accessible(const QString&, QObject* Object) {
        auto* Window = dynamic_cast<FormWindow*>(Object);
        return Window == nullptr ? nullptr : new AccessibleWidget(Window, QAccessible::Window);
    }

    // The first time, the window shows all on its screen. Before it shows, Qt knows no frame, so the frame
    // is counted as soon as it is known. On a platform that frames the window itself, that is once it is
    // shown. On X, it is once a window manager has framed it, which moves it inside its frame.
    void ShowOnScreen() {
        if (FPlacing == TPlacing::Designed) {
            KeepOnScreen(*this);
            FPlacing = TPlacing::Unframed;
        }
        ShowOwnColorPastTheImage();
        show();
        CountFrame();
    }

protected:
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        TFormBuilding::AlignControls(FOwner);
    }

    // At a fractional scale, the device pixels of a window and those its logical size covers differ by a
    // column or row, either way. A window 1920 device pixels wide at 1.1 is 1745 logical pixels, which
    // cover 1919.5: Qt's image of it is 1920 wide, and no widget's paint is given the last column, so it
    // keeps what the image was made with, black. The window's own paint, which comes first, gives that
    // the window's colour. A window 1000 device pixels wide at 1.75 is 571 logical ones, and Qt's image
    // of it is 999 wide; see ShowOwnColorPastTheImage.
    void paintEvent(QPaintEvent* Event) override {
        QWidget::paintEvent(Event);
        auto* Image =
            dynamic_cast<QImage*>(backingStore() == nullptr ? nullptr : backingStore()->paintDevice());
        if (Image == nullptr)
            return;
        // Qt gives paints the device pixels of a widget's box at the widget's own ratio, which is that of
        // the image in 16 bits of fraction.
        const double Ratio = devicePixelRatioF();
        const QRect Covered = QTransform::fromScale(Ratio, Ratio).mapRect(rect());
        const int Column = Covered.right() + 1;
        const int Row = Covered.bottom() + 1;
        const QColor Color = palette().color(backgroundRole());
        for (int Y = 0; Y < Image->height(); ++Y)
            for (int X = Y < Row ? Column : 0; X < Image->width(); ++X)
                Image->setPixelColor(X, Y, Color);
    }

    void moveEvent(QMoveEvent* Event) override {
        QWidget::moveEvent(Event);
        CountFrame();
    }

private:
    // Where Qt's image of an X window is smaller than the window, the X server shows the window's
    // background past it, which Qt leaves unset: black on most servers. The window's colour is made its
    // background; as a pixel, that is the colour's bits only on a screen of 8 bits a primary. It is set
    // before the window is first shown, so that the server lays it there from the start: a window shrunk
    // before Qt's first paint keeps what the server laid.
    void ShowOwnColorPastTheImage() {
#if QT_CONFIG(xcb)
        const auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (X11 == nullptr)
            return;
        // Makes the native window, which show() would make.
        const auto Id = static_cast<std::uint32_t>(winId());
        const QWindow* Native = windowHandle();
        if (Native == nullptr || Native->screen() == nullptr || Native->screen()->depth() != 24)
            return;
        // xcb_change_window_attributes, whose cookie is the request's 32-bit number.
        using ChangeAttributes =
            std::uint32_t (*)(xcb_connection_t*, std::uint32_t, std::uint32_t, const void*);
        const auto Change = LoadedXcb<ChangeAttributes>("xcb_change_window_attributes");
        constexpr std::uint32_t BackgroundPixel = 2; // XCB_CW_BACK_PIXEL
        const std::uint32_t Pixel = palette().color(backgroundRole()).rgb() & 0xFFFFFFu;
        if (Change != nullptr)
            Change(X11->connection(), Id, BackgroundPixel, &Pixel);
#endif
    }

    // Once only: after that, where the window stands is its user's business.
    void CountFrame() {
        if (FPlacing == TPlacing::Unframed && isVisible() && frameGeometry() != geometry()) {
            FPlacing = TPlacing::Framed;
            KeepOnScreen(*this);
        }
    }

    TForm& FOwner;
    enum class TPlacing { Designed, Unframed, Framed } FPlacing{TPlacing::Designed};
};

} // namespace

TForm::TForm() : TControl(nullptr, Holding(std::make_unique<FormWindow>(*this))) {
    SetColor(FColor);
}

TForm::~TForm() {
    // Children before parents: a control's widget must go before the widget it stands on.
    while (!FControls.empty())
        FControls.pop_back();
}

void TForm::ReadBuiltIn(std::string_view ClassName, std::string_view Resource,
                        const std::vector<TBinding>& Bindings) {
    Read(ClassName, ReadResource(Resource), Resource, Bindings);
}

void TForm::Read(std::string_view ClassName, const std::string& Definition, std::string_view Source,
                 const std::vector<TBinding>& Bindings) {
    ReadDefinition(*this, ClassName, Definition, Source, Bindings);
}

TControl& TForm::CreateControl(const TClassInfo& Class, TControl& AParent) {
    FControls.push_back(Class.Create(CreationKey(), AParent));
    return *FControls.back();
}

void TFormDeleter::operator()(TForm* Form) const noexcept {
    Form->Hide();
    Form->DoDestroy();
    delete Form;
}

// Unlike other handlers, a failing OnCreate fails the form's creation: a window whose own set-up failed
// would go on without what its other handlers rely on. OnDestroy still runs, to free what OnCreate made.
void TForm::DoCreate() {
    FCreated = true;
    if (OnCreate)
        OnCreate(*this);
}

void TForm::DoDestroy() {
    // A form whose definition failed was never created, so it has nothing of its own to free.
    if (FCreated && OnDestroy)
        Dispatch([&] { OnDestroy(*this); });
}

std::string TForm::Caption() const {
    return WidgetOf(*this).windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& ACaption) {
    WidgetOf(*this).setWindowTitle(QString::fromStdString(ACaption));
}

void TForm::SetColor(TColor AColor) {
    FillBackground(WidgetOf(*this), AColor);
    FColor = AColor;
}

TForm::TOuterBounds TForm::OuterBounds() const {
    const QWidget& Window = WidgetOf(*this);
    return {Window.x(), Window.y(), Window.width() + 2 * DesignedFrameSide,
            Window.height() + DesignedFrameTop + DesignedFrameSide};
}

void TForm::SetOuterBounds(const TOuterBounds& ABounds) {
    QWidget& Window = WidgetOf(*this);
    // For a window, Qt's move places the frame and resize sizes the client area.
    // In 64 bits: the frame is taken off sizes that may be anywhere in the 32-bit range.
    const auto Client = [](std::int64_t Outer, std::int64_t Frame) {
        return static_cast<int>(std::clamp<std::int64_t>(Outer - Frame, 0, LargestExtent));
    };
    Window.move(std::clamp(ABounds.Left, -LargestExtent, LargestExtent),
                std::clamp(ABounds.Top, -LargestExtent, LargestExtent));
    Window.resize(Client(ABounds.Width, 2 * DesignedFrameSide),
                  Client(ABounds.Height, DesignedFrameTop + DesignedFrameSide));
}

bool TForm::Visible() const {
    return WidgetOf(*this).isVisible();
}

void TForm::Show() {
    // Every form's window is the FormWindow its constructor made.
    static_cast<FormWindow&>(WidgetOf(*this)).ShowOnScreen();
}

void TForm::Hide() {
    WidgetOf(*this).hide();
}

void TForm::AlignControls() {
    const auto AlignChildrenOf = [&](const TControl& Parent) {
        int Top = 0;
        const int Bottom = Parent.Height();
        const int Width = Parent.Width();
        for (const auto& Control : FControls)
            if (Control->Parent() == &Parent && Control->Align() == TAlign::alTop) {
                Control->SetBounds(0, Top, Width, Control->Height());
                Top += Control->Height();
            }
        for (const auto& Control : FControls)
            if (Control->Parent() == &Parent && Control->Align() == TAlign::alClient)
                Control->SetBounds(0, Top, Width, std::max(0, Bottom - Top));
    };
    AlignChildrenOf(*this);
    for (const auto& Control : FControls)
        AlignChildrenOf(*Control);
}

void TForm::ArrangeTabOrder() {
    std::vector<QWidget*> Chain;
    const auto Visit = [&](const auto& Self, const TControl& Parent) -> void {
        std::vector<const TControl*> Children;
        for (const auto& Control : FControls)
            if (Control->Parent() == &Parent)
                Children.push_back(Control.get());
        // Controls without a tab order keep their creation order, after the ordered ones.
        std::stable_sort(Children.begin(), Children.end(), [](const TControl* A, const TControl* B) {
            return A->TabOrder().value_or(INT_MAX) < B->TabOrder().value_or(INT_MAX);
        });
        for (const TControl* Child : Children) {
            QWidget& Widget = WidgetOf(*Child);
            if (Widget.focusPolicy() & Qt::TabFocus)
                Chain.push_back(&Widget);
            Self(Self, *Child);
        }
    };
    Visit(Visit, *this);
    for (std::size_t Index = 1; Index < Chain.size(); ++Index)
        QWidget::setTabOrder(Chain[Index - 1], Chain[Index]);
    // Qt's chain is a ring, which says nothing of where to start: the first control starts with the focus.
    if (!Chain.empty())
        Chain.front()->setFocus();
}

namespace {

// One side of a form's designed place and size, frame included.
TPropertyInfo OuterBound(std::string_view Name, int TForm::TOuterBounds::*Side,
                         int (*Checked)(const TValue&)) {
    return Published<TForm>(Name, TValueKind::Integer, [Side, Checked](TForm& Form, const TValue& V) {
        TForm::TOuterBounds Bounds = Form.OuterBounds();
        Bounds.*Side = Checked(V);
        Form.SetOuterBounds(Bounds);
    });
}

} // namespace

const TClassInfo& TForm::ClassInfo() {
    static const TClassInfo Class{
        "TForm",
        &TControl::ClassInfo(),
        true,
        {},
        {
            OuterBound("Left", &TForm::TOuterBounds::Left, PropertyValue::Position),
            OuterBound("Top", &TForm::TOuterBounds::Top, PropertyValue::Position),
            OuterBound("Width", &TForm::TOuterBounds::Width, PropertyValue::Extent),
            OuterBound("Height", &TForm::TOuterBounds::Height, PropertyValue::Extent),
            Published<TForm>("Caption", TValueKind::Text,
                             [](TForm& F, const TValue& V) { F.SetCaption(std::get<std::string>(V)); }),
            Published<TForm>(
                "Color", TValueKind::OneOf, [](TForm& F, const TValue& V) { F.SetColor(NamedColor(V)); },
                ColorNameList()),
            // Logical pixels are 96 to the inch, whatever the screen: Qt scales them itself.
            Published<TForm>("PixelsPerInch", TValueKind::Integer,
                             [](TForm&, const TValue& V) {
                                 if (std::get<int>(V) != 96)
                                     throw std::invalid_argument(
                                         "only definitions designed at 96 pixels per inch can be read, not " +
                                         std::to_string(std::get<int>(V)));
                             }),
            Published<TForm>("TextHeight", TValueKind::Integer,
                             [](TForm& F, const TValue& V) { F.SetTextHeight(PropertyValue::Positive(V)); }),
            // A form's OnCreate always runs once the form is complete.
            Published<TForm>("OldCreateOrder", TValueKind::Boolean,
                             [](TForm&, const TValue& V) {
                                 if (std::get<bool>(V))
                                     throw std::invalid_argument(
                                         "true is not supported: OnCreate runs once the form is complete");
                             }),
        },
        {
            Published("OnCreate", &TForm::OnCreate),
            Published("OnDestroy", &TForm::OnDestroy),
        },
    };
    return Class;
}
