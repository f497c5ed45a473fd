// Painting, adding a shape and memory, each against a baseline measured in the same run.
#include "Drawing.h"
#include "WindowFacts.h"
#include "controls/widget/PaintBoxPicture.h"
#include "controls/widget/WidgetOf.h"
#include "graphics/render/PaintSession.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// What a comparison draws.
enum class Scene {
    Random,        // MakeDrawing's mixed drawing
    Tiny,          // boxes of 1 to 4 pixels, which leave most of the area white
    Covering,      // every box runs past all four sides of the area
    Sparse,        // boxes of up to 100 pixels spread over a large area, so that few overlap
    ThreeQuarters, // the random drawing's boxes in the left three quarters of the area, the rest white
    Ellipses,      // the random drawing's boxes, all ellipses
    Rectangles,    // the random drawing's boxes, all rectangles
    Single,        // the random drawing's first shape alone
};

const char* NameOf(Scene Of) {
    switch (Of) {
    case Scene::Random:
        return "random";
    case Scene::Tiny:
        return "tiny";
    case Scene::Covering:
        return "covering";
    case Scene::Sparse:
        return "sparse";
    case Scene::ThreeQuarters:
        return "three-quarters";
    case Scene::Ellipses:
        return "ellipses";
    case Scene::Rectangles:
        return "rectangles";
    case Scene::Single:
        return "single";
    }
    return "";
}

// One way of getting a drawing onto the image.
enum class Path {
    Chosen,      // the canvas as the program paints
    NewestFirst, // the canvas, forced newest first
    OldestFirst, // the canvas writing each figure as it comes, oldest first
    PlainQt,     // QPainter as a plain program would draw the same boxes
    FillFloor,   // one fill of the whole image by Qt
    FigureFloor, // the canvas's work on the figures alone, with no pixel written
};

constexpr Path Paths[] = {Path::Chosen,  Path::NewestFirst, Path::OldestFirst,
                          Path::PlainQt, Path::FillFloor,   Path::FigureFloor};

const char* NameOf(Path Way) {
    switch (Way) {
    case Path::Chosen:
        return "Chosen";
    case Path::NewestFirst:
        return "NewestFirst";
    case Path::OldestFirst:
        return "OldestFirst";
    case Path::PlainQt:
        return "PlainQt";
    case Path::FillFloor:
        return "FillFloor";
    case Path::FigureFloor:
        return "FigureFloor";
    }
    return "";
}

Rendering RenderingOf(Path Way) {
    switch (Way) {
    case Path::NewestFirst:
        return Rendering::NewestFirst;
    case Path::OldestFirst:
        return Rendering::OldestFirst;
    case Path::FigureFloor:
        return Rendering::Discarded;
    default:
        return Rendering::Chosen;
    }
}

// One comparison: a drawing painted onto one image in every way it lists.
struct Comparison {
    Scene Of;
    QSize Area; // in logical pixels, which the clip and the drawing are in
    int Count;
    double Ratio;       // device pixels per logical pixel
    bool Floors;        // whether the fill and figure floors are measured too
    const char* Target; // printed beside the ratios it concerns
};

// The drawing area at its designed size.
constexpr QSize Small{WindowFacts::AreaWidth, WindowFacts::AreaHeight};
constexpr QSize Large{1920, 1047};
constexpr QSize Huge{3840, 2127};

constexpr Comparison RandomComparisons[] = {
    {Scene::Random, Small, 1'000, 1, true, ""},
    {Scene::Random, Small, 10'000, 1, true, "Chosen/Qt at most 0.05"},
    {Scene::Random, Small, 100'000, 1, true, ""},
    {Scene::Random, Large, 1'000, 1, true, ""},
    {Scene::Random, Large, 10'000, 1, true, "Chosen/Qt at most 0.05"},
    {Scene::Random, Large, 100'000, 1, true, ""},
    {Scene::Random, Small, 10'000, 2, true, ""},
    {Scene::Random, Large, 10'000, 2, true, ""},
};

constexpr Comparison AdversarialComparisons[] = {
    {Scene::Tiny, Small, 10'000, 1, false, "Chosen/Qt at most 0.5"},
    {Scene::Covering, Small, 10'000, 1, false, ""},
    {Scene::Sparse, Huge, 1'000, 1, false, "Chosen/Oldest at most 1.0"},
    {Scene::Ellipses, Small, 10'000, 1, false, ""},
    {Scene::Ellipses, Large, 2'000, 1, false, "the real window's case offscreen"},
    {Scene::Ellipses, Large, 10'000, 1, false, ""},
    {Scene::Rectangles, Small, 10'000, 1, false, ""},
    {Scene::Rectangles, Large, 10'000, 1, false, ""},
    {Scene::Single, Small, 1, 1, false, "Chosen/Oldest at most 1.0"},
};

// A fractional ratio, where no row goes straight into the image and every figure goes through the
// painter: what the chooser's layers through the painter rest on.
constexpr Comparison FractionalComparisons[] = {
    {Scene::Random, Small, 10'000, 1.5, false, ""},
    {Scene::Random, Large, 1'000, 1.5, false, ""},
    {Scene::Random, Large, 10'000, 1.5, false, ""},
    {Scene::Ellipses, Large, 2'000, 1.5, false, ""},
    {Scene::Tiny, Small, 10'000, 1.5, false, ""},
    {Scene::Sparse, Large, 2'000, 1.5, false, "Chosen/Oldest at most 1.0"},
    {Scene::Sparse, Huge, 1'000, 1.5, false, ""},
    {Scene::Sparse, Huge, 10'000, 1.5, false, ""},
    {Scene::ThreeQuarters, Huge, 2'000, 1.5, false, ""},
};

// Whole repaints, such as a resize makes, of drawings that leave white: the newest-first walk cannot stop
// early, since some pixel of the clip is never taken. The empty drawing is the same in both scenes.
constexpr Comparison WhiteLeavingComparisons[] = {
    {Scene::ThreeQuarters, Large, 0, 1, true, ""},
    {Scene::ThreeQuarters, Large, 2'000, 1, true, ""},
    {Scene::ThreeQuarters, Large, 10'000, 1, true, ""},
    {Scene::ThreeQuarters, Large, 100'000, 1, true, "Chosen at most 8 ms"},
    {Scene::Sparse, Large, 2'000, 1, true, ""},
    {Scene::Sparse, Large, 10'000, 1, true, ""},
    {Scene::Sparse, Large, 100'000, 1, true, ""},
    {Scene::ThreeQuarters, Huge, 0, 1, true, ""},
    {Scene::ThreeQuarters, Huge, 2'000, 1, true, ""},
    {Scene::ThreeQuarters, Huge, 10'000, 1, true, ""},
    {Scene::ThreeQuarters, Huge, 100'000, 1, true, ""},
    {Scene::Sparse, Huge, 2'000, 1, true, ""},
    {Scene::Sparse, Huge, 10'000, 1, true, ""},
    {Scene::Sparse, Huge, 100'000, 1, true, ""},
};

std::string DrawingKey(const Comparison& Case) {
    return std::string(NameOf(Case.Of)) + "/" + std::to_string(Case.Area.width()) + "x" +
           std::to_string(Case.Area.height()) + "/" + std::to_string(Case.Count);
}

std::string Label(const Comparison& Case) {
    std::string Text = std::string(NameOf(Case.Of)) + "/" + std::to_string(Case.Area.width()) + "x" +
                       std::to_string(Case.Area.height());
    if (Case.Ratio != 1) {
        char Ratio[16];
        std::snprintf(Ratio, sizeof Ratio, "@%gx", Case.Ratio);
        Text += Ratio;
    }
    return Text + "/" + std::to_string(Case.Count);
}

std::string BenchmarkName(const Comparison& Case, Path Way) {
    return "Paint/" + Label(Case) + "/" + NameOf(Way);
}

std::vector<Drag> MakeScene(const Comparison& Case) {
    const int Width = Case.Area.width();
    const int Height = Case.Area.height();
    switch (Case.Of) {
    case Scene::Tiny:
        return MakeDrawing(Case.Count, Width, Height, 20261222, {.Smallest = 1, .Largest = 4});
    case Scene::Sparse:
        return MakeDrawing(Case.Count, Width, Height, 20261222, {.Largest = 100});
    case Scene::ThreeQuarters:
        return MakeDrawing(Case.Count, Width * 3 / 4, Height, 20261222, {.InsideRight = true});
    case Scene::Covering:
        return MakeCoveringDrawing(Case.Count, Width, Height);
    case Scene::Ellipses:
        return MakeDrawing(Case.Count, Width, Height, 20261222, {.Of = Kinds::Ellipses});
    case Scene::Rectangles:
        return MakeDrawing(Case.Count, Width, Height, 20261222, {.Of = Kinds::Rectangles});
    case Scene::Random:
    case Scene::Single:
        break;
    }
    return MakeDrawing(Case.Count, Width, Height);
}

// A fixed drawing, made once per scene, size and count, whatever the device pixel ratio.
const std::vector<Drag>& DrawingFor(const Comparison& Case) {
    static std::map<std::string, std::vector<Drag>> Drawings;
    auto& Drawing = Drawings[DrawingKey(Case)];
    if (Drawing.empty())
        Drawing = MakeScene(Case);
    return Drawing;
}

// A window holding that drawing, made once and kept for every benchmark.
TMainFrm& WindowFor(const Comparison& Case) {
    static std::map<std::string, TFormPtr<TMainFrm>> Windows;
    auto& Window = Windows[DrawingKey(Case)];
    if (!Window) {
        Window = TForm::Create<TMainFrm>();
        Draw(*Window, DrawingFor(Case));
    }
    return *Window;
}

QColor PlainColour(int Index) {
    static const QColor Colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                                     QColor(0, 0, 0)};
    return Colours[Index];
}

// The same boxes drawn the way a plain Qt program would: QPainter's own ellipse and rectangle with a
// default pen and a solid brush, after the same white fill, in logical pixels whatever the image's ratio.
[[gnu::noinline]] void PaintPlainQt(QImage& Image, const std::vector<Drag>& Drawing) {
    QPainter Painter(&Image);
    Painter.fillRect(QRect(QPoint(), Image.deviceIndependentSize().toSize()), Qt::white);
    for (const Drag& Shape : Drawing) {
        Painter.setBrush(PlainColour(Shape.Colour));
        const QRect Box =
            QRect(QPoint(Shape.Start.X, Shape.Start.Y), QPoint(Shape.End.X, Shape.End.Y)).normalized();
        if (Shape.Kind == 1)
            Painter.drawRect(Box);
        else
            Painter.drawEllipse(Box);
    }
}

QImage ImageFor(const Comparison& Case) {
    QImage Image(Case.Area * Case.Ratio, QImage::Format_RGB32);
    Image.setDevicePixelRatio(Case.Ratio);
    // Written once, so that no timed paint pays for the first touch of the image's pages.
    Image.fill(Qt::white);
    return Image;
}

void Paint(benchmark::State& State, const Comparison& Case, Path Way) {
    QImage Image = ImageFor(Case);
    switch (Way) {
    case Path::PlainQt: {
        const std::vector<Drag>& Drawing = DrawingFor(Case);
        for (auto _ : State) {
            PaintPlainQt(Image, Drawing);
            benchmark::DoNotOptimize(Image.constBits());
        }
        break;
    }
    case Path::FillFloor:
        for (auto _ : State) {
            Image.fill(Qt::white);
            benchmark::DoNotOptimize(Image.constBits());
        }
        break;
    default: {
        TMainFrm& Window = WindowFor(Case);
        const TRect Clip{0, 0, Case.Area.width(), Case.Area.height()};
        const Rendering How = RenderingOf(Way);
        for (auto _ : State) {
            PaintTo(*Window.PaintBox, Image, Clip, How);
            benchmark::DoNotOptimize(Image.constBits());
        }
        break;
    }
    }
}

void RegisterComparison(const Comparison& Case) {
    for (const Path Way : Paths) {
        if (!Case.Floors && (Way == Path::FillFloor || Way == Path::FigureFloor))
            continue;
        auto* Registered = benchmark::RegisterBenchmark(BenchmarkName(Case, Way).c_str(), Paint, Case, Way)
                               ->Unit(benchmark::kMillisecond)
                               ->MinTime(0.1);
        // A paint of 100,000 shapes takes seconds: fewer repetitions keep make bench within minutes.
        if (Case.Count >= 100'000)
            Registered->Repetitions(3);
    }
}

const Comparison PartialCase{Scene::Random, Small, 100'000, 1, true, ""};

void PartialPaint(benchmark::State& State) {
    TMainFrm& Window = WindowFor(PartialCase);
    QImage Image = ImageFor(PartialCase);
    const TRect Clip{250, 130, 282, 162};
    for (auto _ : State) {
        PaintTo(*Window.PaintBox, Image, Clip);
        benchmark::DoNotOptimize(Image.constBits());
    }
}

// A release on a shown window holding Count shapes: construct, append and repaint at once. Each
// iteration adds a shape, so the count grows by the iterations (fixed at 200). Whether assistive
// technology listens is the process's: on only on a platform with an accessibility bus to reach.
void Release(benchmark::State& State, int Count) {
    TFormPtr<TMainFrm> Window = TForm::Create<TMainFrm>();
    Draw(*Window, MakeDrawing(Count, Small.width(), Small.height()));
    Window->Show();
    if (!QTest::qWaitForWindowExposed(&WidgetOf(*Window))) {
        State.SkipWithError("the window was never exposed");
        return;
    }
    int Step = 0;
    for (auto _ : State) {
        ++Step;
        Window->PaintBoxMouseDown(*Window->PaintBox, TMouseButton::mbLeft, {}, 10 + Step % 300,
                                  10 + Step % 200);
        Window->PaintBoxMouseUp(*Window->PaintBox, TMouseButton::mbLeft, {}, 60 + Step % 300,
                                50 + Step % 200);
    }
}

// The floor of a release's recording: the window's paint handler over Count shapes, drawn into a canvas
// that records nothing, as a paint whose clip every shape misses passes each by.
void HandlerLoop(benchmark::State& State, int Count) {
    TFormPtr<TMainFrm> Window = TForm::Create<TMainFrm>();
    Draw(*Window, MakeDrawing(Count, Small.width(), Small.height()));
    for (auto _ : State) {
        PaintSession Nowhere(Window->PaintBox->Canvas, TRect{-2, -2, -1, -1});
        Window->PaintBoxPaint(*Window->PaintBox);
    }
}

// A reader walking every shape of a shown window holding 100,000, as a screen reader that reads the
// whole drawing does: each child's name, description and box, one at a time.
void Walk(benchmark::State& State) {
    TFormPtr<TMainFrm> Window = TForm::Create<TMainFrm>();
    Draw(*Window, MakeDrawing(100'000, Small.width(), Small.height()));
    Window->Show();
    if (!QTest::qWaitForWindowExposed(&WidgetOf(*Window))) {
        State.SkipWithError("the window was never exposed");
        return;
    }
    Window->PaintBox->Repaint();
    QAccessibleInterface* Area = QAccessible::queryAccessibleInterface(&WidgetOf(*Window->PaintBox));
    for (auto _ : State) {
        const int Count = Area->childCount();
        qint64 Length = 0;
        for (int Index = 0; Index < Count; ++Index) {
            QAccessibleInterface* Shape = Area->child(Index);
            Length += Shape->text(QAccessible::Name).size() + Shape->text(QAccessible::Description).size() +
                      Shape->rect().width();
        }
        benchmark::DoNotOptimize(Length);
    }
}

long ResidentBytes() {
    std::ifstream Statm("/proc/self/statm");
    long Pages = 0, Resident = 0;
    Statm >> Pages >> Resident;
    return Resident * sysconf(_SC_PAGESIZE);
}

class CapturingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        // With repetitions, the median comes after the single runs and takes their place.
        for (const Run& Result : Runs)
            if (Result.run_type == Run::RT_Iteration || Result.aggregate_name == "median")
                Times[Result.run_name.function_name] = Result.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }

    // In each benchmark's own unit.
    std::map<std::string, double> Times;
};

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

std::string Formatted(double Value, const char* Format) {
    if (!std::isfinite(Value))
        return "-";
    char Text[32];
    std::snprintf(Text, sizeof Text, Format, Value);
    return Text;
}

void PrintComparisons(const char* Title, const std::map<std::string, double>& Milliseconds,
                      const auto& Comparisons) {
    const auto Time = [&](const Comparison& Case, Path Way) {
        const auto Found = Milliseconds.find(BenchmarkName(Case, Way));
        return Found == Milliseconds.end() ? Missing : Found->second;
    };
    std::printf("\n%s\n", Title);
    std::printf("%-28s %9s %9s %9s %9s %9s %9s | %8s %8s %8s %8s | %7s %7s | %s\n", "drawing", "Chosen",
                "Newest", "Oldest", "Qt", "fill", "figures", "C/Qt", "C/Old", "fill/C", "figs/C", "writes",
                "overlap", "target");
    for (const Comparison& Case : Comparisons) {
        const double Chosen = Time(Case, Path::Chosen);
        if (!std::isfinite(Chosen))
            continue;
        const double Qt = Time(Case, Path::PlainQt);
        const double Oldest = Time(Case, Path::OldestFirst);
        const double Fill = Time(Case, Path::FillFloor);
        const double Figures = Time(Case, Path::FigureFloor);
        const std::vector<Drag>& Drawing = DrawingFor(Case);
        const int Width = Case.Area.width();
        const int Height = Case.Area.height();
        const double Area = static_cast<double>(Width) * Height;
        const double Covered = static_cast<double>(CoveredPixels(Drawing, Width, Height));
        const double Visible = static_cast<double>(VisiblePixels(Drawing, Width, Height));
        std::printf(
            "%-28s %9s %9s %9s %9s %9s %9s | %8s %8s %8s %8s | %7s %7s | %s\n", Label(Case).c_str(),
            Formatted(Chosen, "%.3f").c_str(), Formatted(Time(Case, Path::NewestFirst), "%.3f").c_str(),
            Formatted(Oldest, "%.3f").c_str(), Formatted(Qt, "%.3f").c_str(), Formatted(Fill, "%.3f").c_str(),
            Formatted(Figures, "%.3f").c_str(), Formatted(Chosen / Qt, "%.3f").c_str(),
            Formatted(Chosen / Oldest, "%.3f").c_str(), Formatted(Fill / Chosen, "%.3f").c_str(),
            Formatted(Figures / Chosen, "%.3f").c_str(), Formatted((Area + Covered) / Area, "%.2f").c_str(),
            Formatted(Visible > 0 ? Covered / Visible : Missing, "%.2f").c_str(), Case.Target);
    }
}

void PrintSummary(const std::map<std::string, double>& Times) {
    const auto Time = [&](const std::string& Name) {
        const auto Found = Times.find(Name);
        return Found == Times.end() ? Missing : Found->second;
    };
    std::printf(
        "\nPainting: milliseconds per full paint offscreen (the median of the repetitions), each way in\n"
        "the same run. Chosen: the window's paint handler through the canvas as the program paints.\n"
        "Newest: the canvas forced newest first. Oldest: the canvas writing each figure as it comes,\n"
        "oldest first. Qt: QPainter::drawEllipse/drawRect on the same boxes with a default\n"
        "pen and a solid brush after the same white fill. fill: QImage::fill of the whole image, the floor\n"
        "of one fill of the area. figures: the canvas with its figures recorded and dropped, the floor of\n"
        "the work on the figures alone. C/Qt and C/Old: Chosen's time over Qt's and Oldest's; fill/C and\n"
        "figs/C: each floor's time as a fraction of Chosen's. writes: pixel writes per pixel of the area\n"
        "when every figure is drawn oldest first after the white fill. overlap: the shapes' pixels over\n"
        "the pixels they cover (1.00: no two shapes share a pixel). An @2x area is an image of twice the\n"
        "size each way at a device pixel ratio of 2, painted with the same clip in logical pixels.\n");
    PrintComparisons("Random drawings (mixed kinds and colours, boxes of 1 to 200 pixels):", Times,
                     RandomComparisons);
    PrintComparisons("Adversarial drawings:", Times, AdversarialComparisons);
    PrintComparisons("Drawings that leave white, painted whole (a quarter of the area, or the gaps between "
                     "sparse boxes):",
                     Times, WhiteLeavingComparisons);
    PrintComparisons("At a fractional ratio, every figure through the painter:", Times,
                     FractionalComparisons);

    const double Full = Time(BenchmarkName(PartialCase, Path::Chosen));
    const double Part = Time("Paint/Partial32x32/532x293/100000");
    std::printf("\nPartial repaint at 100,000 shapes: a 32 x 32 clip takes %s of a full repaint "
                "(%s ms against %s ms; goal: at most 0.05)\n",
                Formatted(Part / Full, "%.3f").c_str(), Formatted(Part, "%.3f").c_str(),
                Formatted(Full, "%.3f").c_str());
    std::printf("Adding a shape at 1,000 shapes (construct, append, repaint at once): %s us per release\n",
                Formatted(Time("Release/1000shapes"), "%.1f").c_str());
    std::printf("Adding a shape at 100,000 shapes, assistive technology %s: %s us per release\n",
                QAccessible::isActive() ? "listening" : "not listening",
                Formatted(Time("Release/100000shapes"), "%.1f").c_str());
    // Each release adds a shape, so a run of 200 ends 200 shapes above where it started.
    const double Slope = (Time("Release/100000shapes") - Time("Release/10000shapes")) * 1000 / 90'000;
    const double Floor = (Time("HandlerLoop/100000shapes") - Time("HandlerLoop/10000shapes")) * 1000 / 90'000;
    std::printf(
        "A release's cost a shape, from 10,000 to 100,000 shapes: %s ns; the paint handler's own loop "
        "into a canvas that records nothing, its floor: %s ns; the difference: %s ns (goal: at most 4)\n",
        Formatted(Slope, "%.1f").c_str(), Formatted(Floor, "%.1f").c_str(),
        Formatted(Slope - Floor, "%.1f").c_str());
    std::printf("A reader walking all 100,000 shapes (name, description and box of each): %s ms\n",
                Formatted(Time("Walk/100000shapes"), "%.1f").c_str());
}

void PrintMemory() {
    constexpr int Count = 1'000'000;
    TFormPtr<TMainFrm> Window = TForm::Create<TMainFrm>();
    const std::vector<Drag> Drawing = MakeDrawing(Count, Small.width(), Small.height());
    const long Before = ResidentBytes();
    Draw(*Window, Drawing);
    const long After = ResidentBytes();
    std::printf("Memory at %d shapes: %.1f bytes per shape of resident growth, against the 28 bytes of a "
                "shape's fields and class pointer (goal: at most 48)\n",
                Count, static_cast<double>(After - Before) / Count);

    // The window above stays alive, so that no memory it freed is reused here and hides the growth.
    constexpr int PaintedCount = 100'000;
    const QSize Area = Small;
    TFormPtr<TMainFrm> Painted = TForm::Create<TMainFrm>();
    const std::vector<Drag> PaintedDrawing = MakeDrawing(PaintedCount, Area.width(), Area.height());
    // Written once before the first reading, so that its pages count before the paint.
    QImage Image(Area, QImage::Format_RGB32);
    Image.fill(Qt::white);
    const long Empty = ResidentBytes();
    Draw(*Painted, PaintedDrawing);
    const long Added = ResidentBytes();
    PaintTo(*Painted->PaintBox, Image, {0, 0, Area.width(), Area.height()});
    const long AfterPaint = ResidentBytes();
    std::printf("Memory at %d shapes on a %dx%d window: %ld bytes resident after adding them (%ld more than "
                "before), %ld bytes after one full paint (%ld more than before it)\n",
                PaintedCount, Area.width(), Area.height(), Added, Added - Empty, AfterPaint,
                AfterPaint - Added);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    for (const Comparison& Case : RandomComparisons)
        RegisterComparison(Case);
    for (const Comparison& Case : AdversarialComparisons)
        RegisterComparison(Case);
    for (const Comparison& Case : WhiteLeavingComparisons)
        RegisterComparison(Case);
    for (const Comparison& Case : FractionalComparisons)
        RegisterComparison(Case);
    benchmark::RegisterBenchmark("Paint/Partial32x32/532x293/100000", PartialPaint)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Release/1000shapes", Release, 1'000)
        ->Iterations(200)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Release/10000shapes", Release, 10'000)
        ->Iterations(200)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Release/100000shapes", Release, 100'000)
        ->Iterations(200)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("HandlerLoop/10000shapes", HandlerLoop, 10'000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("HandlerLoop/100000shapes", HandlerLoop, 100'000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Walk/100000shapes", Walk)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    std::printf("Machine: %u cores\n", std::thread::hardware_concurrency());
    // Before the benchmarks, whose freed memory would otherwise be reused and hide the growth.
    PrintMemory();
    CapturingReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    PrintSummary(Reporter.Times);
    benchmark::Shutdown();
    return 0;
}
