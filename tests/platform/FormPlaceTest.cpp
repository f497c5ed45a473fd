// Run on the offscreen platform with the screens of two-screens.json, which CTest gives it: a first
// screen at the origin and a second, smaller, away from it. The platform frames each window, so these
// cases count a frame too.
#include "FormOfTest.h"
#include "controls/widget/ScreenPixels.h"
#include "controls/widget/WidgetOf.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

class TPlacedForm final : public TFormOfTest<TPlacedForm> {
public:
    static const TFormClass<TPlacedForm> Class;
};

const TFormClass<TPlacedForm> TPlacedForm::Class{"TPlacedForm", "", {}};

// Where the frame must start on one axis: at its designed place, at the start of its screen's available
// area, or against the area's end.
enum class TAt { Designed, Start, End };

// A window whose frame would not all show on its screen is moved just far enough, and one larger than the
// area starts at the area's start; the client size stays as designed.
TEST(FormPlace, AWindowShowsAllOfItsFrameOnItsScreenAtItsDesignedSize) {
    const QList<QScreen*> Screens = QGuiApplication::screens();
    ASSERT_EQ(Screens.size(), 2) << "run with QT_QPA_PLATFORM=offscreen:configfile=two-screens.json";
    const struct {
        const char* What;
        int Screen;
        int Left, Top, ClientWidth, ClientHeight;
        TAt X, Y;
    } Cases[] = {
        {"fits", 0, 40, 30, 300, 200, TAt::Designed, TAt::Designed},
        {"overhangs the right and the bottom", 0, 400, 350, 300, 200, TAt::End, TAt::End},
        {"overhangs the left and the top", 0, -100, -50, 300, 200, TAt::Start, TAt::Start},
        {"wider than the screen", 0, 100, 30, 700, 200, TAt::Start, TAt::Designed},
        {"taller than a screen away from the origin", 1, 1050, 150, 200, 400, TAt::Designed, TAt::Start},
        {"overhangs the right of a screen away from the origin", 1, 1250, 150, 200, 100, TAt::End,
         TAt::Designed},
        {"frame as large as the screen", 1, 1000, 100, 396, 296, TAt::Designed, TAt::Designed},
        {"frame as large as the screen, a pixel to the right", 1, 1001, 100, 396, 296, TAt::End,
         TAt::Designed},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const auto Form = TPlacedForm::FromText(R"({"Name": "Form", "Class": "TPlacedForm"})", "placed.json");
        // The designed outer size counts the designer's frame, 8 pixels a side and 30 on top.
        Form->SetOuterBounds({Case.Left, Case.Top, Case.ClientWidth + 16, Case.ClientHeight + 38});
        Form->Show();
        QWidget& Window = WidgetOf(*Form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        const QRect Frame = Window.frameGeometry();
        ASSERT_GT(Frame.width(), Window.width()) << "the platform's frame, which must show too";
        const QRect Area = Screens[Case.Screen]->availableGeometry();
        const auto Start = [](TAt Place, int Designed, int AreaStart, int AreaExtent, int Extent) {
            return Place == TAt::Designed ? Designed
                   : Place == TAt::Start  ? AreaStart
                                          : AreaStart + AreaExtent - Extent;
        };
        EXPECT_EQ(Frame.x(), Start(Case.X, Case.Left, Area.x(), Area.width(), Frame.width()));
        EXPECT_EQ(Frame.y(), Start(Case.Y, Case.Top, Area.y(), Area.height(), Frame.height()));
        EXPECT_EQ(Window.width(), Case.ClientWidth);
        EXPECT_EQ(Window.height(), Case.ClientHeight);
        EXPECT_EQ(Window.screen(), Screens[Case.Screen]);
    }
}

// A reader is given places in the screen's own pixels. On a scaled screen away from the origin, logical
// pixels are scaled about the screen's origin, which both kinds share: the second screen starts at
// 1000, 100 either way.
TEST(ScreenPixels, AreScaledAboutTheScreensOriginAndBack) {
    const QList<QScreen*> Screens = QGuiApplication::screens();
    ASSERT_EQ(Screens.size(), 2) << "run with QT_QPA_PLATFORM=offscreen:configfile=two-screens.json";
    ASSERT_EQ(Screens[1]->geometry().topLeft(), QPoint(1000, 100));
    QWidget Window;
    Window.setGeometry(1010, 110, 60, 40);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    ASSERT_EQ(Window.screen(), Screens[1]);
    ASSERT_EQ(Window.mapToGlobal(QPoint()), QPoint(1010, 110));
    const qreal Ratio = Window.devicePixelRatioF();
    const auto At = [Ratio](int Origin, int Logical) { return static_cast<int>(Origin + Logical * Ratio); };
    EXPECT_EQ(ScreenPixels(Window, QRect(2, 3, 10, 20)),
              QRect(At(1000, 12), At(100, 13), At(0, 10), At(0, 20)));
    EXPECT_EQ(LocalPixels(Window, QPoint(At(1000, 12), At(100, 13))), QPointF(2, 3));
}

} // namespace
