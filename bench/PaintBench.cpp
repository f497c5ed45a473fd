// Painting, adding a shape and memory, each against a baseline measured in the same run.
#include "Drawing.h"
#include "WidgetOf.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr int Counts[] = {1'000, 10'000, 100'000};
constexpr QSize Areas[] = {{532, 293}, {1920, 1080}};

QColor PlainColour(int Index) {
    static const QColor Colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255),
                                     QColor(0, 0, 0)};
    return Colours[Index];
}

std::string Key(const char* What, QSize Area, int Count) {
    return std::string(What) + "/" + std::to_string(Area.width()) + "x" + std::to_string(Area.height()) +
           "/" + std::to_string(Count);
}

// A fixed drawing, made once per size and count.
const std::vector<Drag>& DrawingFor(QSize Area, int Count) {
    static std::map<std::string, std::vector<Drag>> Drawings;
    auto& Drawing = Drawings[Key("", Area, Count)];
    if (Drawing.empty())
        Drawing = MakeDrawing(Count, Area.width(), Area.height());
    return Drawing;
}

// A window holding that drawing, made once and kept for every benchmark.
TMainFrm& WindowWith(QSize Area, int Count) {
    static std::map<std::string, TFormPtr<TMainFrm>> Windows;
    auto& Window = Windows[Key("", Area, Count)];
    if (!Window) {
        Window = TForm::Create<TMainFrm>();
        Draw(*Window, DrawingFor(Area, Count));
    }
    return *Window;
}

void ProgramPaint(benchmark::State& State, QSize Area, int Count) {
    TMainFrm& Window = WindowWith(Area, Count);
    QImage Image(Area, QImage::Format_RGB32);
    for (auto _ : State) {
        PaintThroughTheWindow(Window, Image, {0, 0, Area.width(), Area.height()});
        benchmark::DoNotOptimize(Image.constBits());
    }
}

// The same boxes drawn the way a plain Qt program would: QPainter's own ellipse and rectangle with a
// default pen and a solid brush, after the same white fill.
[[gnu::noinline]] void PaintPlainQt(QImage& Image, const std::vector<Drag>& Drawing) {
    QPainter Painter(&Image);
    Painter.fillRect(Image.rect(), Qt::white);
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

void PlainQtPaint(benchmark::State& State, QSize Area, int Count) {
    const std::vector<Drag>& Drawing = DrawingFor(Area, Count);
    QImage Image(Area, QImage::Format_RGB32);
    for (auto _ : State) {
        PaintPlainQt(Image, Drawing);
        benchmark::DoNotOptimize(Image.constBits());
    }
}

// The floor: writing as many pixels as the drawing covers, and the white fill, with std::fill.
void FillFloor(benchmark::State& State, QSize Area, int Count) {
    const std::int64_t Pixels = CoveredPixels(DrawingFor(Area, Count), Area.width(), Area.height()) +
                                std::int64_t{Area.width()} * Area.height();
    std::vector<std::uint32_t> Buffer(static_cast<std::size_t>(Area.width()) * Area.height());
    for (auto _ : State) {
        for (std::int64_t Left = Pixels; Left > 0;) {
            const auto Run = static_cast<std::size_t>(std::min<std::int64_t>(Left, std::ssize(Buffer)));
            std::fill_n(Buffer.data(), Run, 0xFF0000u + static_cast<std::uint32_t>(Left & 0xFF));
            Left -= static_cast<std::int64_t>(Run);
        }
        benchmark::DoNotOptimize(Buffer.data());
        benchmark::ClobberMemory();
    }
}

void PartialPaint(benchmark::State& State) {
    const QSize Area = Areas[0];
    TMainFrm& Window = WindowWith(Area, 100'000);
    QImage Image(Area, QImage::Format_RGB32);
    const TRect Clip{250, 130, 282, 162};
    for (auto _ : State) {
        PaintThroughTheWindow(Window, Image, Clip);
        benchmark::DoNotOptimize(Image.constBits());
    }
}

// A release on a shown window holding 1,000 shapes: construct, append and repaint at once. Each
// iteration adds a shape, so the count grows by the iterations (fixed at 200).
void Release(benchmark::State& State) {
    TFormPtr<TMainFrm> Window = TForm::Create<TMainFrm>();
    Draw(*Window, MakeDrawing(1'000, 532, 293));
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
                Microseconds[Result.run_name.function_name] = Result.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(Runs);
    }

    std::map<std::string, double> Microseconds;
};

void PrintSummary(const std::map<std::string, double>& Us) {
    const auto Time = [&](const std::string& Name) {
        const auto Found = Us.find(Name);
        return Found == Us.end() ? 0.0 : Found->second;
    };
    std::printf("\nPainting: ns per shape through the window's paint handler and the layer's canvas,\n"
                "the ratio to plain Qt (QPainter::drawEllipse/drawRect on the same boxes; goal at 10,000\n"
                "shapes: at most 1.0), and the floor's time as a fraction of ours (std::fill of the pixels\n"
                "the drawing covers).\n");
    std::printf("%-10s %8s %12s %12s %9s %9s\n", "area", "shapes", "ours ns", "plain Qt ns", "ratio",
                "floor");
    for (const QSize Area : Areas)
        for (const int Count : Counts) {
            const double Ours = Time(Key("Paint/Program", Area, Count));
            const double Qt = Time(Key("Paint/PlainQt", Area, Count));
            const double Floor = Time(Key("Paint/FillFloor", Area, Count));
            std::printf("%4dx%-5d %8d %12.1f %12.1f %9.2f %9.2f\n", Area.width(), Area.height(), Count,
                        1000.0 * Ours / Count, 1000.0 * Qt / Count, Ours / Qt, Floor / Ours);
        }
    const double Full = Time(Key("Paint/Program", Areas[0], 100'000));
    const double Part = Time("Paint/Partial32x32/532x293/100000");
    std::printf("\nPartial repaint at 100,000 shapes: a 32 x 32 clip takes %.3f of a full repaint "
                "(%.0f us against %.0f us; goal: at most 0.05)\n",
                Part / Full, Part, Full);
    std::printf("Adding a shape at 1,000 shapes (construct, append, repaint at once): %.1f us per release\n",
                Time("Release/1000shapes"));
}

void PrintMemory() {
    constexpr int Count = 1'000'000;
    TFormPtr<TMainFrm> Window = TForm::Create<TMainFrm>();
    const std::vector<Drag> Drawing = MakeDrawing(Count, 532, 293);
    const long Before = ResidentBytes();
    Draw(*Window, Drawing);
    const long After = ResidentBytes();
    std::printf("Memory at %d shapes: %.1f bytes per shape of resident growth, against the 28 bytes of a "
                "shape's fields and class pointer (goal: at most 48)\n",
                Count, static_cast<double>(After - Before) / Count);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    for (const QSize Area : Areas)
        for (const int Count : Counts) {
            benchmark::RegisterBenchmark(Key("Paint/Program", Area, Count).c_str(), ProgramPaint, Area, Count)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(Key("Paint/PlainQt", Area, Count).c_str(), PlainQtPaint, Area, Count)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(Key("Paint/FillFloor", Area, Count).c_str(), FillFloor, Area, Count)
                ->Unit(benchmark::kMicrosecond);
        }
    benchmark::RegisterBenchmark("Paint/Partial32x32/532x293/100000", PartialPaint)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Release/1000shapes", Release)
        ->Iterations(200)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    std::printf("Machine: %u cores\n", std::thread::hardware_concurrency());
    // Before the benchmarks, whose freed memory would otherwise be reused and hide the growth.
    PrintMemory();
    CapturingReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    PrintSummary(Reporter.Microseconds);
    benchmark::Shutdown();
    return 0;
}
