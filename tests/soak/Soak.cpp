// A long session with the built program's real window under a private X server: thousands of drags with
// every kind, colour and button, keyboard choices, resizes and windows laid over the drawing. At the end
// the program must still answer, must have grown by little more than its shapes, and must show exactly
// what the same drags paint on a hidden window of the soak's own.
#include "Random.h"
#include "Replay.h"
#include "WindowFacts.h"
#include "XSession.h"
#include "controls/widget/PaintBoxPicture.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Last, so that its macros reach none of the headers above.
#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using WindowFacts::BarHeight;
using WindowFacts::Title;
// The part of the screen that the soak's windows, drags and covers keep to: a desktop of common size,
// within the larger screen of the tests' Xvfb (2560 x 1600), so that XTest never clamps the pointer.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
// The last resize brings the window back to its designed size.
constexpr int FinalWidth = WindowFacts::ClientWidth;
constexpr int FinalHeight = WindowFacts::ClientHeight;

constexpr int DragCount = 10'000;
constexpr int ResizeCount = 200;
constexpr int DragsPerRound = DragCount / ResizeCount;

// Qt takes a second press within a few pixels of the last one, soon after it, as a double click, which
// the program reports as a press of its own; presses kept this far apart are never taken so.
constexpr int PressSpacing = 24;

// One shape costs its object from the pool and its pointer in the list, well under 64 bytes. The rest
// leaves room for the pool's and the list's spare capacity. The 8 MiB is for what Qt keeps once it has
// needed it: glyph and pixmap caches, a backing store sized for the largest recent window, heap the
// allocator keeps. A leak of a kilobyte per drag, or of any image per paint, goes well past this. One of
// a few hundred bytes per drag would not; the resident figures printed as the drive goes on show it
// instead.
constexpr std::int64_t AllowedBytesPerShape = 64;
constexpr std::int64_t AllowedFixedBytes = 8 << 20;

// How long the program may take to work through what was queued since the last checkpoint.
constexpr auto DrainTimeout = 90s;
constexpr auto FreshDragTimeout = 5s;

int XErrors = 0;

// Xlib's own handler ends the process on any error; a vanished window should fail the soak with a reason.
int CountXError(Display*, XErrorEvent* Event) {
    if (++XErrors <= 5)
        std::fprintf(stderr, "soak: X error %d (request %d)\n", Event->error_code, Event->request_code);
    return 0;
}

struct Box {
    int X;
    int Y;
    int Width;
    int Height;
    bool Contains(int PX, int PY) const { return PX >= X && PX < X + Width && PY >= Y && PY < Y + Height; }
};

std::optional<long> ResidentKiB(pid_t Pid) {
    std::ifstream Lines("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(Lines, Line))
        if (Line.rfind("VmRSS:", 0) == 0)
            return std::stol(Line.substr(6));
    return std::nullopt;
}

struct Difference {
    std::int64_t Count{};
    int X{-1};
    int Y{-1};
    std::uint32_t Shown{};
    std::uint32_t Painted{};
};

Difference Compare(const Picture& Shown, const QImage& Painted) {
    Difference Result;
    if (Shown.Width != Painted.width() || Shown.Height != Painted.height()) {
        Result.Count = -1;
        return Result;
    }
    for (int Y = 0; Y < Shown.Height; ++Y) {
        const auto* Row = reinterpret_cast<const QRgb*>(Painted.constScanLine(Y));
        for (int X = 0; X < Shown.Width; ++X) {
            const std::uint32_t Want = Row[X] & 0xFFFFFF;
            const std::uint32_t Got = Shown.At(X, Y);
            if (Got != Want) {
                if (Result.Count == 0) {
                    Result.X = X;
                    Result.Y = Y;
                    Result.Shown = Got;
                    Result.Painted = Want;
                }
                ++Result.Count;
            }
        }
    }
    return Result;
}

std::string Describe(const Difference& D, const Picture& Shown, const QImage& Painted) {
    char Text[200];
    if (D.Count < 0)
        std::snprintf(Text, sizeof Text, "the window shows %dx%d, the replay is %dx%d", Shown.Width,
                      Shown.Height, Painted.width(), Painted.height());
    else
        std::snprintf(Text, sizeof Text,
                      "%" PRId64 " of %" PRId64 " pixels differ, the first at %d,%d of the drawing area: "
                      "shown 0x%06x, replayed 0x%06x",
                      D.Count, static_cast<std::int64_t>(Shown.Width) * Shown.Height, D.X, D.Y, D.Shown,
                      D.Painted);
    return Text;
}

QImage Paint(TMainFrm& Form, int Width, int Height) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    PaintTo(*Form.PaintBox, Image, {0, 0, Width, Height});
    return Image;
}

class Soak {
public:
    Soak(XDisplay& AScreen, Program& ARun, XWindowId AWindow, std::uint32_t Seed)
        : Screen(AScreen), Run(ARun), Window(AWindow), Random(Seed), Replay(TForm::Create<TMainFrm>()) {
        const XDisplay::Box Client = Screen.Geometry(Window);
        OriginX = Client.X;
        OriginY = Client.Y;
        Width = Client.Width;
        Height = Client.Height;
    }

    // The whole drive; an empty result when every checkpoint matched.
    std::optional<std::string> Drive() {
        for (int Round = 0; Round < ResizeCount; ++Round) {
            const int ResizeAt = Between(Random, 0, DragsPerRound);
            const int CoverAt[2] = {Between(Random, 0, DragsPerRound / 2 - 1),
                                    Between(Random, DragsPerRound / 2, DragsPerRound)};
            int UncoverAt = -1;
            int NextCover = 0;
            for (int Step = 0; Step <= DragsPerRound; ++Step) {
                if (Step == ResizeAt)
                    Resize(Round == ResizeCount - 1);
                if (Covering && Step >= UncoverAt)
                    Uncover();
                while (NextCover < 2 && Step == CoverAt[NextCover]) {
                    if (Covering)
                        Uncover();
                    Cover();
                    UncoverAt = Step + Between(Random, 0, 12);
                    ++NextCover;
                    // A cover that comes and goes at once leaves the program an exposure to repaint while
                    // its queue is still full.
                    if (UncoverAt == Step)
                        Uncover();
                }
                if (Step == DragsPerRound)
                    break;
                if (Between(Random, 0, 11) == 0)
                    ChangeSelection();
                DragOnce();
            }
            if (Covering)
                Uncover();
            if (auto Failure = Checkpoint("round " + std::to_string(Round + 1)))
                return Failure;
            if ((Round + 1) % 20 == 0)
                std::printf(
                    "soak: %zu drags, %d resizes, %d covers, %d checkpoints, %.1f s, resident %ld KiB at "
                    "%dx%d\n",
                    Drawn.size(), Resizes, Covers, Checkpoints, Seconds(Clock::now() - Started),
                    ResidentKiB(Run.Pid()).value_or(-1), Width, Height);
        }
        return std::nullopt;
    }

    // One more drag once the drive is over; it must show within a few seconds.
    std::optional<std::string> FreshDrag(double& TookSeconds) {
        const QImage Before = Paint(*Replay, Width, Height - BarHeight);
        // A rectangle in a colour the drawing does not show at its middle, so that it must change pixels.
        int X = 0, Y = 0;
        do {
            X = Between(Random, 20, Width - 60);
            Y = Between(Random, BarHeight + 20, Height - 40);
        } while (!FarFromLastPress(OriginX + X, OriginY + Y));
        const std::uint32_t Middle = Before.pixel(X + 15, Y + 15 - BarHeight) & 0xFFFFFF;
        const auto& Fills = WindowFacts::Fills;
        int Colour = 0;
        while (Fills[Colour] == Middle)
            ++Colour;
        ChooseList(0, 1);
        ChooseList(1, Colour);
        // Timed from before the drag, so the replay's own paint counts against the program.
        const auto Sent = Clock::now();
        Send(X, Y, X + 30, Y + 30, 1, false);
        const QImage After = Paint(*Replay, Width, Height - BarHeight);
        Picture Shown;
        const bool Seen = WaitUntil(
            [&] {
                Shown = Area();
                return Compare(Shown, After).Count == 0;
            },
            FreshDragTimeout);
        TookSeconds = Seconds(Clock::now() - Sent);
        if (!Seen)
            return "a fresh drag did not show within " + std::to_string(FreshDragTimeout.count()) +
                   " s: " + Describe(Compare(Shown, After), Shown, After);
        return std::nullopt;
    }

    Picture Area() const { return Screen.Capture(Window, 0, BarHeight, Width, Height - BarHeight); }

    static double Seconds(Clock::duration D) { return std::chrono::duration<double>(D).count(); }

    const std::vector<Drag>& Drags() const { return Drawn; }

    XDisplay& Screen;
    Program& Run;
    XWindowId Window;
    int OriginX{}, OriginY{}, Width{}, Height{};
    Clock::time_point Started{Clock::now()};

    int Resizes{}, Covers{}, Checkpoints{}, SelectionChanges{}, KeyTaps{}, Outside{};
    int ByButton[4]{}, ByKind[2]{}, ByColour[4]{};
    std::int64_t PixelsCompared{};
    double LongestDrain{};

private:
    // Waits for the program to work through its queue, which shows as the replay's pixels.
    std::optional<std::string> Checkpoint(const std::string& Where) {
        ++Checkpoints;
        const XDisplay::Box Client = Screen.Geometry(Window);
        if (Client.Width != Width || Client.Height != Height)
            return Where + ": the window is " + std::to_string(Client.Width) + "x" +
                   std::to_string(Client.Height) + ", not the " + std::to_string(Width) + "x" +
                   std::to_string(Height) + " it was resized to";
        const QImage Painted = Paint(*Replay, Width, Height - BarHeight);
        Picture Shown;
        bool Ended = false;
        const auto From = Clock::now();
        const bool Same = WaitUntil(
            [&] {
                if (Run.WaitForExit(0ms)) {
                    Ended = true;
                    return true;
                }
                Shown = Area();
                return Compare(Shown, Painted).Count == 0;
            },
            DrainTimeout);
        LongestDrain = std::max(LongestDrain, Seconds(Clock::now() - From));
        if (Ended)
            return Where + ": the program ended with status " + std::to_string(*Run.WaitForExit(0ms)) +
                   " after " + std::to_string(Drawn.size()) + " drags";
        if (!Same)
            return Where + ", after " + std::to_string(Drawn.size()) + " drags at " + std::to_string(Width) +
                   "x" + std::to_string(Height) + ", still after " + std::to_string(DrainTimeout.count()) +
                   " s: " + Describe(Compare(Shown, Painted), Shown, Painted);
        PixelsCompared += static_cast<std::int64_t>(Shown.Width) * Shown.Height;
        return std::nullopt;
    }

    // Keeps the window on the screen, where the pointer can reach every part and its pixels can be read.
    void Resize(bool Last) {
        if (Last) {
            Width = FinalWidth;
            Height = FinalHeight;
        } else {
            Width = Between(Random, 160, ScreenWidth - OriginX);
            Height = Between(Random, BarHeight + 60, ScreenHeight - OriginY);
        }
        Screen.Resize(Window, Width, Height);
        ++Resizes;
    }

    // Over part of the drawing area, never more than half of it either way.
    void Cover() {
        const int AreaHeight = Height - BarHeight;
        const int W = Between(Random, 20, std::max(20, Width / 2));
        const int H = Between(Random, 20, std::max(20, AreaHeight / 2));
        int X = OriginX + Between(Random, -W / 2, Width - W / 2);
        int Y = OriginY + BarHeight + Between(Random, -H / 2, AreaHeight - H / 2);
        X = std::clamp(X, 0, ScreenWidth - W);
        Y = std::clamp(Y, 0, ScreenHeight - H);
        Covered = Box{X, Y, W, H};
        CoverWindow = Screen.Cover(X, Y, W, H);
        Covering = true;
        ++Covers;
    }

    void Uncover() {
        Screen.Destroy(CoverWindow);
        Covering = false;
    }

    // The kind list has the focus at start; Tab goes from one list to the other; Home takes the first
    // item and Down the next one.
    void ChooseList(int List, int Index) {
        if (Focused != List) {
            Tap("Tab");
            Focused = List;
        }
        int& Current = List == 0 ? Kind : Colour;
        if (Index < Current || Between(Random, 0, 2) == 0) {
            Tap("Home");
            Current = 0;
        }
        while (Current < Index) {
            Tap("Down");
            ++Current;
        }
    }

    void ChangeSelection() {
        ++SelectionChanges;
        const int What = Between(Random, 0, 2);
        if (What != 1)
            ChooseList(0, Between(Random, 0, 1));
        if (What != 0)
            ChooseList(1, Between(Random, 0, 3));
        // Now and then the focus goes round both lists and back.
        if (Between(Random, 0, 9) == 0) {
            Tap("Tab");
            Tap("Tab");
        }
    }

    void Tap(const char* Key) {
        Screen.Tap(Key);
        ++KeyTaps;
    }

    bool FarFromLastPress(int X, int Y) const {
        return std::max(std::abs(X - LastPressX), std::abs(Y - LastPressY)) >= PressSpacing &&
               std::max(std::abs(X - LastReleaseX), std::abs(Y - LastReleaseY)) >= PressSpacing;
    }

    // A corner Size away from the press in a random direction, turned back where the screen ends.
    int Away(int From, int Size, int Limit) {
        const int Sign = Between(Random, 0, 1) == 0 ? -1 : 1;
        const int To = From + Sign * Size;
        return To >= 0 && To < Limit ? To : From - Sign * Size;
    }

    // Mostly small shapes, so that a checkpoint sees most of those drawn since the one before. A release
    // beyond the window mostly goes from near one of its edges to just past it; only now and then from
    // anywhere to anywhere on the screen, a shape that hides all that went before it.
    void DragOnce() {
        const int Sort = Between(Random, 0, 39);
        const bool Out = Sort == 0;
        const bool Far = Out && Between(Random, 0, 9) == 0;
        const int AreaTop = OriginY + BarHeight;
        const int AreaHeight = Height - BarHeight;
        const int Right = OriginX + Width;
        const int Bottom = OriginY + Height;
        enum { Anywhere, Left, Top, RightSide, BottomSide } Side = Anywhere;
        if (Out && !Far) {
            std::vector<decltype(Side)> Sides;
            if (OriginX > 0)
                Sides.push_back(Left);
            if (OriginY > 0)
                Sides.push_back(Top);
            if (Right < ScreenWidth)
                Sides.push_back(RightSide);
            if (Bottom < ScreenHeight)
                Sides.push_back(BottomSide);
            Side = Sides[static_cast<std::size_t>(Between(Random, 0, static_cast<int>(Sides.size()) - 1))];
        }
        // Screen positions of the press, inside the drawing area and not under a cover.
        int X1, Y1;
        do {
            X1 = OriginX + Between(Random, 0, Width - 1);
            Y1 = AreaTop + Between(Random, 0, AreaHeight - 1);
            if (Side == Left)
                X1 = OriginX + Between(Random, 0, std::min(Width, 120) - 1);
            else if (Side == RightSide)
                X1 = Right - 1 - Between(Random, 0, std::min(Width, 120) - 1);
            else if (Side == Top)
                Y1 = AreaTop + Between(Random, 0, std::min(AreaHeight, 120) - 1);
            else if (Side == BottomSide)
                Y1 = Bottom - 1 - Between(Random, 0, std::min(AreaHeight, 120) - 1);
        } while ((Covering && Covered.Contains(X1, Y1)) || !FarFromLastPress(X1, Y1));
        int X2, Y2;
        if (Far) {
            const Box Client{OriginX, OriginY, Width, Height};
            do {
                X2 = Between(Random, 0, ScreenWidth - 1);
                Y2 = Between(Random, 0, ScreenHeight - 1);
            } while (Client.Contains(X2, Y2));
        } else if (Out) {
            X2 = std::clamp(X1 + Between(Random, -100, 100), 0, ScreenWidth - 1);
            Y2 = std::clamp(Y1 + Between(Random, -100, 100), 0, ScreenHeight - 1);
            if (Side == Left)
                X2 = OriginX - Between(Random, 1, std::min(100, OriginX));
            else if (Side == RightSide)
                X2 = Right - 1 + Between(Random, 1, std::min(100, ScreenWidth - Right));
            else if (Side == Top)
                Y2 = OriginY - Between(Random, 1, std::min(100, OriginY));
            else
                Y2 = Bottom - 1 + Between(Random, 1, std::min(100, ScreenHeight - Bottom));
        } else {
            const bool Medium = Sort <= 2;
            const int Smallest = Medium ? 60 : 2;
            const int Largest = Medium ? 160 : 40;
            X2 = Away(X1, Between(Random, Smallest, Largest), ScreenWidth);
            Y2 = Away(Y1, Between(Random, Smallest, Largest), ScreenHeight);
        }
        Send(X1 - OriginX, Y1 - OriginY, X2 - OriginX, Y2 - OriginY,
             static_cast<unsigned>(Between(Random, 1, 3)), Out);
    }

    // A drag in window coordinates, recorded with the kind and colour the lists hold as it is made.
    void Send(int X1, int Y1, int X2, int Y2, unsigned Button, bool Out) {
        Screen.Drag(Window, X1, Y1, X2, Y2, Button);
        const Drag Made{{X1, Y1 - BarHeight}, {X2, Y2 - BarHeight}, Kind, Colour};
        Drawn.push_back(Made);
        Draw(*Replay, {Made});
        LastPressX = OriginX + X1;
        LastPressY = OriginY + Y1;
        LastReleaseX = OriginX + X2;
        LastReleaseY = OriginY + Y2;
        ++ByButton[Button];
        ++ByKind[Kind];
        ++ByColour[Colour];
        Outside += Out ? 1 : 0;
    }

    std::mt19937 Random;
    TFormPtr<TMainFrm> Replay;
    std::vector<Drag> Drawn;
    int Focused{};
    int Kind{};
    int Colour{};
    int LastPressX{-1000}, LastPressY{-1000}, LastReleaseX{-1000}, LastReleaseY{-1000};
    bool Covering{};
    Box Covered{};
    XWindowId CoverWindow{};
};

std::string Kib(std::int64_t Bytes) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%" PRId64 " bytes (%.1f KiB)", Bytes,
                  static_cast<double>(Bytes) / 1024);
    return Text;
}

int Main(int argc, char** argv) {
    const std::uint32_t Seed = argc > 1 ? static_cast<std::uint32_t>(std::stoul(argv[1])) : 20261223u;
    // The replay's window must never reach the X server that the program draws on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    XSetErrorHandler(CountXError);

    const auto Began = Clock::now();
    XServer Server;
    XDisplay Screen(Server.Name());
    const StartedWindow Started = StartWindow(Screen, Server.Name(), {PELLANDOR_EXECUTABLE});
    if (Started.Window == 0)
        throw std::runtime_error(Started.Missing);
    Program& Run = *Started.Run;
    const XWindowId Window = Started.Window;
    const auto White = [&] {
        const Picture Whole = Screen.Capture(Window);
        const Picture Drawing = Whole.Part(0, BarHeight, Whole.Width, Whole.Height - BarHeight);
        return std::all_of(Drawing.Pixels.begin(), Drawing.Pixels.end(),
                           [](std::uint32_t P) { return P == WindowFacts::White; });
    };
    if (!WaitUntil(White))
        throw std::runtime_error("the drawing area never turned white");
    Screen.Focus(Window);
    const std::optional<long> StartKiB = ResidentKiB(Run.Pid());
    if (!StartKiB)
        throw std::runtime_error("cannot read the program's resident memory");

    std::printf("soak: seed %u, program pid %d on display %s\n", Seed, static_cast<int>(Run.Pid()),
                Server.Name().c_str());
    Soak Session(Screen, Run, Window, Seed);
    if (Session.Width != FinalWidth || Session.Height != FinalHeight)
        throw std::runtime_error("the window opened at " + std::to_string(Session.Width) + "x" +
                                 std::to_string(Session.Height));

    std::vector<std::string> Failures;
    const std::optional<std::string> Driven = Session.Drive();
    const double DriveSeconds = Soak::Seconds(Clock::now() - Session.Started);
    if (Driven)
        Failures.push_back(*Driven);

    double FreshSeconds = -1;
    if (!Driven)
        if (auto Failure = Session.FreshDrag(FreshSeconds))
            Failures.push_back(*Failure);
    const bool Alive = !Run.WaitForExit(0ms);
    if (!Alive)
        Failures.push_back("the program ended with status " + std::to_string(*Run.WaitForExit(0ms)));

    const std::int64_t Shapes = static_cast<std::int64_t>(Session.Drags().size());
    const long EndKiB = Alive ? ResidentKiB(Run.Pid()).value_or(-1) : -1;
    if (Alive && EndKiB < 0)
        Failures.push_back("cannot read the program's resident memory at the end");

    // A window of the soak's own, made afresh from every drag in order, painted at the final size.
    std::int64_t FinalPixels = 0;
    if (Alive && !Driven) {
        TFormPtr<TMainFrm> Fresh = TForm::Create<TMainFrm>();
        Draw(*Fresh, Session.Drags());
        const QImage Painted = Paint(*Fresh, FinalWidth, FinalHeight - BarHeight);
        const Picture Shown = Session.Area();
        const Difference D = Compare(Shown, Painted);
        FinalPixels = static_cast<std::int64_t>(Shown.Width) * Shown.Height;
        if (D.Count != 0)
            Failures.push_back("the final drawing area differs from a fresh replay: " +
                               Describe(D, Shown, Painted));
    }

    std::optional<int> Closed;
    if (Alive) {
        Screen.RequestClose(Window);
        Closed = Run.WaitForExit(30s);
        if (Closed != 0)
            Failures.push_back(
                Closed ? "after the close request the program ended with status " + std::to_string(*Closed)
                       : std::string("the program did not end within 30 s of the close request"));
    }

    std::printf(
        "soak: drags: %" PRId64 " (%d in the drive and 1 fresh), buttons 1/2/3: %d/%d/%d, "
        "ellipses/rectangles: %d/%d, red/green/blue/black: %d/%d/%d/%d, released outside the window: %d\n",
        Shapes, static_cast<int>(Shapes) - (FreshSeconds >= 0 ? 1 : 0), Session.ByButton[1],
        Session.ByButton[2], Session.ByButton[3], Session.ByKind[0], Session.ByKind[1], Session.ByColour[0],
        Session.ByColour[1], Session.ByColour[2], Session.ByColour[3], Session.Outside);
    std::printf("soak: selection changes: %d (%d key taps)\n", Session.SelectionChanges, Session.KeyTaps);
    std::printf("soak: resizes: %d, ending at %dx%d\n", Session.Resizes, Session.Width, Session.Height);
    std::printf("soak: covers: %d\n", Session.Covers);
    std::printf("soak: checkpoints: %d, pixels compared at them: %" PRId64
                ", longest wait for a drain: %.2f s\n",
                Session.Checkpoints, Session.PixelsCompared, Session.LongestDrain);
    if (FreshSeconds >= 0)
        std::printf("soak: the fresh drag showed after %.3f s (bound %lld s)\n", FreshSeconds,
                    static_cast<long long>(FreshDragTimeout.count()));
    std::printf("soak: elapsed: %.1f s driving, %.1f s in all\n", DriveSeconds,
                Soak::Seconds(Clock::now() - Began));
    if (EndKiB >= 0) {
        const std::int64_t Growth = (static_cast<std::int64_t>(EndKiB) - *StartKiB) * 1024;
        const std::int64_t Bound = Shapes * AllowedBytesPerShape + AllowedFixedBytes;
        std::printf("soak: resident memory: %ld KiB after the window showed, %ld KiB at the end\n", *StartKiB,
                    EndKiB);
        std::printf("soak: growth: %s, %.1f bytes per shape over %" PRId64 " shapes; bound: %s "
                    "(%" PRId64 " x %" PRId64 " bytes + %" PRId64 " bytes)\n",
                    Kib(Growth).c_str(), static_cast<double>(Growth) / static_cast<double>(Shapes), Shapes,
                    Kib(Bound).c_str(), Shapes, AllowedBytesPerShape, AllowedFixedBytes);
        std::printf("soak: the bound allows %" PRId64
                    " bytes a shape, against the 40 a shape costs, and 8 MiB for "
                    "what Qt keeps once it has needed it\n",
                    AllowedBytesPerShape);
        if (Growth > Bound)
            Failures.push_back("resident memory grew by " + Kib(Growth) + ", more than the bound of " +
                               Kib(Bound));
    }
    std::printf("soak: final drawing area: %" PRId64 " pixels compared with a fresh replay\n", FinalPixels);
    if (Closed)
        std::printf("soak: the close request ended the program with status %d\n", *Closed);
    if (XErrors != 0) {
        std::printf("soak: X errors: %d\n", XErrors);
        Failures.push_back(std::to_string(XErrors) + " X errors");
    }

    if (Failures.empty()) {
        std::printf("soak: passed\n");
        return 0;
    }
    std::string Reason = Failures.front();
    for (std::size_t Index = 1; Index < Failures.size(); ++Index)
        Reason += "; " + Failures[Index];
    std::printf("soak: failed: %s\n", Reason.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        return Main(argc, argv);
    } catch (const std::exception& E) {
        std::printf("soak: failed: %s\n", E.what());
        return 1;
    }
}
