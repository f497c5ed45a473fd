#include "MainFrmFixture.h"

#include "forms/Application.h"
#include "forms/reading/FormReader.h"
#include "objects/Cast.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace WindowFacts;

// Every property, event and child of the built-in definition, read from the definition itself and
// compared with what the window shows. A key this test does not know fails it, so nothing in the
// definition goes unchecked.
TEST_F(MainFrmTest, TheWindowIsWhatItsDefinitionSays) {
    const TFormPtr<TMainFrm> Fresh = TForm::Create<TMainFrm>(); // the fixture replaces a handler
    const QJsonDocument Definition =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadResource(TMainFrm::Class.Definition)));
    ASSERT_TRUE(Definition.isObject());
    const std::map<std::string, TControl*> Controls{
        {"MainFrm", Fresh.get()},        {"PaintBox", Fresh->PaintBox}, {"Panel1", Fresh->Panel1},
        {"Label1", Fresh->Label1},       {"Label2", Fresh->Label2},     {"ComboBox1", Fresh->ComboBox1},
        {"ComboBox2", Fresh->ComboBox2},
    };
    const auto Text = [](const QJsonValue& Value) { return Value.toString().toStdString(); };
    const auto Texts = [&](const QJsonValue& Value) {
        std::vector<std::string> Items;
        for (const QJsonValue Item : Value.toArray())
            Items.push_back(Text(Item));
        return Items;
    };
    int Components = 0;
    const auto Check = [&](const auto& Self, const QJsonObject& Component, const TControl* Parent) -> void {
        const std::string Name = Text(Component["Name"]);
        SCOPED_TRACE(Name);
        ++Components;
        ASSERT_TRUE(Controls.contains(Name));
        TControl& Control = *Controls.at(Name);
        EXPECT_EQ(Control.Name(), Name);
        EXPECT_EQ(Control.Parent(), Parent);
        const QJsonObject Properties = Component["Properties"].toObject();
        auto* Form = dynamic_cast<TForm*>(&Control);
        auto* Label = dynamic_cast<TLabel*>(&Control);
        auto* List = dynamic_cast<TComboBox*>(&Control);
        auto* Area = dynamic_cast<TPaintBox*>(&Control);
        TFont Font = Control.Parent() == nullptr ? TFont{} : Control.Parent()->Font();
        for (auto Entry = Properties.begin(); Entry != Properties.end(); ++Entry) {
            const std::string Key = Entry.key().toStdString();
            const QJsonValue Value = Entry.value();
            SCOPED_TRACE(Key);
            if (Key == "Left" || Key == "Top" || Key == "Width" || Key == "Height") {
                const TForm::TOuterBounds Outer =
                    Form != nullptr ? Form->OuterBounds() : TForm::TOuterBounds{};
                const std::map<std::string, int> Shown =
                    Form != nullptr ? std::map<std::string, int>{{"Left", Outer.Left},
                                                                 {"Top", Outer.Top},
                                                                 {"Width", Outer.Width},
                                                                 {"Height", Outer.Height}}
                                    : std::map<std::string, int>{{"Left", Control.Left()},
                                                                 {"Top", Control.Top()},
                                                                 {"Width", Control.Width()},
                                                                 {"Height", Control.Height()}};
                if (Label != nullptr && (Key == "Width" || Key == "Height"))
                    // A label sizes itself to its caption; the definition's size is the designer's guess.
                    EXPECT_EQ(QSize(Control.Width(), Control.Height()), WidgetOf(Control).sizeHint());
                else
                    EXPECT_EQ(Shown.at(Key), Value.toInt());
            } else if (Key == "Caption") {
                EXPECT_EQ(Form != nullptr    ? Form->Caption()
                          : Label != nullptr ? Label->Caption()
                                             : As<TPanel>(Control).Caption(),
                          Text(Value));
            } else if (Key == "Color") {
                EXPECT_EQ(Control.Color(), ColorNamed(Text(Value)));
            } else if (Key == "ParentColor") {
                EXPECT_EQ(As<TPaintBox>(Control).ParentColor(), Value.toBool());
            } else if (Key == "Align") {
                const std::map<std::string, TAlign> Aligns{
                    {"alNone", TAlign::alNone}, {"alTop", TAlign::alTop}, {"alClient", TAlign::alClient}};
                EXPECT_EQ(Control.Align(), Aligns.at(Text(Value)));
            } else if (Key == "Font.Name") {
                Font.Name = Text(Value);
            } else if (Key == "Font.Height") {
                Font.Height = Value.toInt();
            } else if (Key == "Font.Color") {
                Font.Color = *ColorNamed(Text(Value));
            } else if (Key == "Font.Style") {
                EXPECT_TRUE(Texts(Value).empty()) << "the window's text is plain";
            } else if (Key == "TextHeight") {
                EXPECT_EQ(As<TForm>(Control).TextHeight(), Value.toInt());
            } else if (Key == "TabOrder") {
                EXPECT_EQ(Control.TabOrder(), Value.toInt());
            } else if (Key == "Items") {
                EXPECT_EQ(As<TComboBox>(Control).Items(), Texts(Value));
            } else if (Key == "ItemIndex") {
                EXPECT_EQ(As<TComboBox>(Control).ItemIndex(), Value.toInt());
            } else if (Key == "ItemHeight") {
                EXPECT_EQ(As<TComboBox>(Control).ItemHeight(), Value.toInt());
            } else if (Key == "Style") {
                EXPECT_EQ(Text(Value), "csDropDownList");
                EXPECT_FALSE(static_cast<QComboBox&>(WidgetOf(*List)).isEditable()) << "nothing can be typed";
            } else if (Key == "FocusControl") {
                ASSERT_NE(As<TLabel>(Control).FocusControl(), nullptr);
                EXPECT_EQ(Label->FocusControl()->Name(), Text(Value));
            } else if (Key == "AccessibleName") {
                EXPECT_EQ(WidgetOf(Control).accessibleName().toStdString(), Text(Value));
            } else if (Key == "AccessibleDescription") {
                EXPECT_EQ(WidgetOf(Control).accessibleDescription().toStdString(), Text(Value));
            } else if (Key == "Font.Charset" || Key == "PixelsPerInch" || Key == "OldCreateOrder") {
                // The reader takes only the one value each can have, and nothing shows them.
            } else {
                ADD_FAILURE() << "the test does not check " << Key;
            }
        }
        EXPECT_EQ(Control.Font(), Font) << "the font given, or the parent's";

        const QJsonObject Events = Component["Events"].toObject();
        for (auto Entry = Events.begin(); Entry != Events.end(); ++Entry) {
            const std::string Event = Entry.key().toStdString();
            const std::map<std::string, bool> Bound{
                {"OnCreate", Form != nullptr && Form->OnCreate},
                {"OnDestroy", Form != nullptr && Form->OnDestroy},
                {"OnMouseDown", Area != nullptr && Area->OnMouseDown},
                {"OnMouseUp", Area != nullptr && Area->OnMouseUp},
                {"OnPaint", Area != nullptr && Area->OnPaint},
            };
            ASSERT_TRUE(Bound.contains(Event)) << "the test does not check " << Event;
            EXPECT_TRUE(Bound.at(Event)) << Event;
        }

        // Created in the definition's order, each child's widget on its parent's.
        std::vector<const QWidget*> Designed;
        for (const QJsonValue Child : Component["Children"].toArray()) {
            Designed.push_back(&WidgetOf(*Controls.at(Text(Child["Name"]))));
            Self(Self, Child.toObject(), &Control);
        }
        std::vector<const QWidget*> Widgets;
        for (const QObject* Child : WidgetOf(Control).children())
            if (Child->isWidgetType())
                Widgets.push_back(static_cast<const QWidget*>(Child));
        EXPECT_EQ(Widgets, Designed);
    };
    Check(Check, Definition.object(), nullptr);
    EXPECT_EQ(Components, std::ssize(Controls));

    // What the definition gives rise to: the client area within the designed frame, and labels clear of
    // the lists they name.
    EXPECT_EQ(QSize(Fresh->Width(), Fresh->Height()), QSize(ClientWidth, ClientHeight)) << "the client area";
    for (const TLabel* Label : {Fresh->Label1, Fresh->Label2})
        EXPECT_LE(Label->Left() + Label->Width(), Label->FocusControl()->Left()) << Label->Caption();
}

TEST_F(MainFrmTest, AResizeKeepsTheBarAndGivesTheDrawingAllTheRestInWhite) {
    Form->ComboBox1->SetItemIndex(1);
    Drag({400, 200}, {700, 420}); // reaches past the area as designed
    for (const QSize Size : {QSize(800, 500), QSize(300, 120), QSize(ClientWidth, ClientHeight)}) {
        Window().resize(Size);
        QCoreApplication::processEvents();
        EXPECT_EQ(
            QRect(Form->Panel1->Left(), Form->Panel1->Top(), Form->Panel1->Width(), Form->Panel1->Height()),
            QRect(0, 0, Size.width(), BarHeight));
        EXPECT_EQ(QRect(Form->PaintBox->Left(), Form->PaintBox->Top(), Form->PaintBox->Width(),
                        Form->PaintBox->Height()),
                  QRect(0, BarHeight, Size.width(), Size.height() - BarHeight));
        const QImage Image = Screen();
        ASSERT_EQ(Image.size(), QSize(Size.width(), Size.height() - BarHeight));
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                const bool InShape = X >= 400 && X < 700 && Y >= 200 && Y < 420;
                const QRgb Want = !InShape                                         ? White
                                  : (X == 400 || Y == 200 || X == 699 || Y == 419) ? Black
                                                                                   : Red;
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
    EXPECT_EQ(At(Image, 30, 30), Red) << "the first shape is still drawn";
    EXPECT_EQ(At(Image, 225, 125), Red) << "and the one whose paint failed, on the next paint";
}

// The standard report, with no hook of the test's own: the error's text in a message box. The box opens
// once the failing handler has returned. While one box shows no other opens, so that a paint that keeps
// failing cannot pile boxes up. Once it is closed, the next failure has a box again.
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
