#include "MainFrmFixture.h"

#include "Application.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

struct ControlCase {
    const char* Name;
    const TControl* Control;
    const TControl* Parent;
    QRect Bounds;
    TAlign Align;
};

TEST_F(MainFrmTest, TheDefinitionBuildsTheDesignedWindow) {
    EXPECT_EQ(Form->Name(), "MainFrm");
    EXPECT_EQ(Form->Caption(), "Pellandor - Shapes");
    const auto Outer = Form->OuterBounds();
    EXPECT_EQ(QRect(Outer.Left, Outer.Top, Outer.Width, Outer.Height), QRect(460, 264, 548, 364));
    EXPECT_EQ(QSize(Form->Width(), Form->Height()), QSize(532, 326)) << "the client area";
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font(), (TFont{"MS Sans Serif", -11, clWindowText, {}}));
    EXPECT_EQ(Form->TextHeight(), 13);
    EXPECT_TRUE(Form->OnCreate && Form->OnDestroy);

    const ControlCase Cases[] = {
        {"PaintBox", Form->PaintBox, Form.get(), {0, 33, 532, 293}, TAlign::alClient},
        {"Panel1", Form->Panel1, Form.get(), {0, 0, 532, 33}, TAlign::alTop},
        {"ComboBox1", Form->ComboBox1, Form->Panel1, {120, 6, 145, 21}, TAlign::alNone},
        {"ComboBox2", Form->ComboBox2, Form->Panel1, {336, 6, 145, 21}, TAlign::alNone},
    };
    for (const ControlCase& Case : Cases) {
        ASSERT_NE(Case.Control, nullptr) << Case.Name;
        EXPECT_EQ(Case.Control->Name(), Case.Name);
        EXPECT_EQ(Case.Control->Parent(), Case.Parent) << Case.Name;
        EXPECT_EQ(
            QRect(Case.Control->Left(), Case.Control->Top(), Case.Control->Width(), Case.Control->Height()),
            Case.Bounds)
            << Case.Name;
        EXPECT_EQ(Case.Control->Align(), Case.Align) << Case.Name;
        EXPECT_EQ(Case.Control->Font(), Form->Font()) << Case.Name << " uses the window's font";
    }

    EXPECT_EQ(Form->PaintBox->Color(), clBtnFace);
    EXPECT_FALSE(Form->PaintBox->ParentColor());
    EXPECT_TRUE(Form->PaintBox->OnMouseDown && Form->PaintBox->OnMouseUp && Form->PaintBox->OnPaint);
    EXPECT_EQ(Form->Panel1->Caption(), "");
    EXPECT_EQ(Form->Panel1->TabOrder(), 0);
    EXPECT_EQ(Form->ComboBox1->Items(), (std::vector<std::string>{"Ellipse", "Rectangle"}));
    EXPECT_EQ(Form->ComboBox2->Items(), (std::vector<std::string>{"Red", "Green", "Blue", "Black"}));
    EXPECT_EQ(Form->ComboBox1->TabOrder(), 0);
    EXPECT_EQ(Form->ComboBox2->TabOrder(), 1);
    EXPECT_EQ(Form->ComboBox1->ItemHeight(), 13);
    for (const TComboBox* List : {Form->ComboBox1, Form->ComboBox2})
        EXPECT_FALSE(static_cast<QComboBox&>(WidgetOf(*List)).isEditable()) << "nothing can be typed";

    // Labels size themselves to their text, at their designed places, clear of the lists.
    const struct {
        const TLabel* Label;
        const char* Caption;
        int Left;
        const TComboBox* Next;
    } Labels[] = {{Form->Label1, "Select a shape", 32, Form->ComboBox1},
                  {Form->Label2, "Colour", 280, Form->ComboBox2}};
    for (const auto& Case : Labels) {
        EXPECT_EQ(Case.Label->Parent(), Form->Panel1);
        EXPECT_EQ(Case.Label->Caption(), Case.Caption);
        EXPECT_EQ(QPoint(Case.Label->Left(), Case.Label->Top()), QPoint(Case.Left, 10)) << Case.Caption;
        EXPECT_EQ(QSize(Case.Label->Width(), Case.Label->Height()), WidgetOf(*Case.Label).sizeHint())
            << Case.Caption;
        EXPECT_LE(Case.Label->Left() + Case.Label->Width(), Case.Next->Left()) << Case.Caption;
    }

    // Created in the definition's order.
    const auto WidgetsIn = [](const QWidget& Parent) {
        std::vector<const QWidget*> Widgets;
        for (const QObject* Child : Parent.children())
            if (Child->isWidgetType())
                Widgets.push_back(static_cast<const QWidget*>(Child));
        return Widgets;
    };
    EXPECT_EQ(WidgetsIn(Window()), (std::vector<const QWidget*>{&Area(), &WidgetOf(*Form->Panel1)}));
    EXPECT_EQ(WidgetsIn(WidgetOf(*Form->Panel1)),
              (std::vector<const QWidget*>{&WidgetOf(*Form->Label1), &WidgetOf(*Form->Label2),
                                           &WidgetOf(*Form->ComboBox1), &WidgetOf(*Form->ComboBox2)}));
}

TEST_F(MainFrmTest, AResizeKeepsTheBarAndGivesTheDrawingAllTheRestInWhite) {
    Form->ComboBox1->SetItemIndex(1);
    Drag({400, 200}, {700, 420}); // reaches past the area as designed
    for (const QSize Size : {QSize(800, 500), QSize(300, 120), QSize(532, 326)}) {
        Window().resize(Size);
        QCoreApplication::processEvents();
        EXPECT_EQ(
            QRect(Form->Panel1->Left(), Form->Panel1->Top(), Form->Panel1->Width(), Form->Panel1->Height()),
            QRect(0, 0, Size.width(), 33));
        EXPECT_EQ(QRect(Form->PaintBox->Left(), Form->PaintBox->Top(), Form->PaintBox->Width(),
                        Form->PaintBox->Height()),
                  QRect(0, 33, Size.width(), Size.height() - 33));
        const QImage Image = Screen();
        ASSERT_EQ(Image.size(), QSize(Size.width(), Size.height() - 33));
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                const bool InShape = X >= 400 && X < 700 && Y >= 200 && Y < 420;
                const QRgb Want = !InShape                                         ? 0xFFFFFFu
                                  : (X == 400 || Y == 200 || X == 699 || Y == 419) ? 0u
                                                                                   : 0xFF0000u;
                ASSERT_EQ(At(Image, X, Y), Want)
                    << X << "," << Y << " at " << Size.width() << "x" << Size.height();
            }
    }
}

TEST_F(MainFrmTest, FocusStartsOnTheKindListAndTabVisitsTheListsOnly) {
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QWidget& KindList = WidgetOf(*Form->ComboBox1);
    QWidget& ColourList = WidgetOf(*Form->ComboBox2);
    EXPECT_EQ(QApplication::focusWidget(), &KindList);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &ColourList);
    Drag({10, 10}, {50, 50});
    EXPECT_EQ(QApplication::focusWidget(), &ColourList) << "a drag leaves the focus where it was";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &KindList);
    EXPECT_EQ(Area().focusPolicy(), Qt::NoFocus);
}

// Errors in handlers go to the application object; each ends its handler only.
class HandlerErrorTest : public MainFrmTest {
protected:
    void SetUp() override {
        MainFrmTest::SetUp();
        Application.OnException = [this](TObject&, const std::exception& E) { Reports.push_back(E.what()); };
    }
    void TearDown() override { Application.OnException = nullptr; }

    std::vector<std::string> Reports;
};

TEST_F(HandlerErrorTest, AFailingHandlerIsReportedOnceAndTheWindowGoesOnWithEveryShape) {
    Drag({10, 10}, {60, 60});
    bool FailRelease = true;
    Form->PaintBox->OnMouseUp = [&](TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        if (std::exchange(FailRelease, false))
            throw std::runtime_error("no room for a shape");
        Form->PaintBoxMouseUp(Sender, Button, Shift, X, Y);
    };
    Drag({100, 100}, {150, 150});
    EXPECT_EQ(Reports, std::vector<std::string>{"no room for a shape"});
    EXPECT_EQ(Count(), 1);

    bool FailPaint = true;
    Form->PaintBox->OnPaint = [&](TObject& Sender) {
        if (std::exchange(FailPaint, false))
            throw std::logic_error("cannot paint");
        Form->PaintBoxPaint(Sender);
    };
    Drag({200, 100}, {250, 150});
    EXPECT_EQ(Reports, (std::vector<std::string>{"no room for a shape", "cannot paint"}));
    ASSERT_EQ(Count(), 2) << "the shape was added before the paint failed";
    const QImage Image = Screen();
    EXPECT_EQ(At(Image, 30, 30), 0xFF0000u) << "the first shape is still drawn";
    EXPECT_EQ(At(Image, 225, 125), 0xFF0000u) << "and the one whose paint failed, on the next paint";
}

// The standard report, with no hook of the test's own: the error's text in a message box, which opens
// once the failing handler has returned, and while one box shows no other opens, so that a paint that
// keeps failing cannot pile boxes up. Once it is closed, the next failure has a box again.
TEST_F(MainFrmTest, AFailingHandlerIsShownInOneMessageBoxAtATime) {
    ASSERT_FALSE(Application.OnException);
    Form->PaintBox->OnPaint = [](TObject&) { throw std::runtime_error("cannot paint"); };
    const auto ShownBoxes = [] {
        std::vector<QMessageBox*> Boxes;
        for (QWidget* Window : QApplication::topLevelWidgets())
            if (auto* Box = qobject_cast<QMessageBox*>(Window); Box != nullptr && Box->isVisible())
                Boxes.push_back(Box);
        return Boxes;
    };
    std::size_t MostAtOnce = 0;
    std::vector<std::pair<std::string, std::string>> Shown; // each box's title and text
    int Ticks = 0;
    bool Painting = false;
    bool OpenedInAPaint = false;
    const auto Repaint = [&] {
        Painting = true;
        Form->PaintBox->Repaint();
        Painting = false;
    };
    // Runs inside each box's own event loop: while a box shows, the paint fails twice more, and the box
    // is left open a while for any other to appear before it is closed.
    QTimer Watch;
    Watch.setInterval(5);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> Boxes = ShownBoxes();
        MostAtOnce = std::max(MostAtOnce, Boxes.size());
        if (Boxes.empty())
            return;
        if (Ticks++ == 0) {
            OpenedInAPaint = OpenedInAPaint || Painting;
            Shown.emplace_back(Boxes.front()->windowTitle().toStdString(),
                               Boxes.front()->text().toStdString());
            Repaint();
            Repaint();
        } else if (Ticks == 20) {
            for (QMessageBox* Box : Boxes)
                Box->done(QMessageBox::Ok);
            Ticks = 0;
        }
    });
    Watch.start();
    const auto WaitForBoxes = [&](std::size_t Count) {
        QElapsedTimer Waited;
        Waited.start();
        while ((Shown.size() < Count || !ShownBoxes().empty()) && Waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };

    Repaint();
    WaitForBoxes(1);
    Repaint();
    WaitForBoxes(2);

    EXPECT_FALSE(OpenedInAPaint) << "a box opened inside the paint that failed";
    EXPECT_EQ(MostAtOnce, 1u);
    EXPECT_EQ(Shown, (std::vector<std::pair<std::string, std::string>>{{"Error", "cannot paint"},
                                                                       {"Error", "cannot paint"}}));
}

} // namespace
