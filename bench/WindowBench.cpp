// Times adding a shape as a user waits for it in the real window: from the mouse release until the new
// shape's pixels are on the X server. It measures the program, the same drawing program in plain Qt, that
// program repainting only the new shape's box (the floor through Qt) and in bare Xlib (the floor on X),
// taking turns in the same run, at the window sizes people use and drawings of up to 100,000 shapes. It
// counts the processor time each release costs, thread by thread and in the X server. It
// runs on the local X server and on one reached over TCP without shared memory, where it also counts the
// bytes each release sends. Then it times growing the window, the repaint of the whole drawing area that
// a user's resize waits for, with drawings that leave white. That runs from the resize until the grown
// part reads white on the server.
//
// Run with "releases" or "resizes" to measure only that half, and with "--long" to add the cases that take
// minutes more.
#include "Hex.h"
#include "Random.h"
#include "WindowFacts.h"
#include "XRelay.h"
#include "XSession.h"

#include <dirent.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using namespace WindowFacts;
// The colour list's item whose fill is black.
constexpr int BlackIndex = 3;
static_assert(Fills[BlackIndex] == Black);

constexpr int WindowLeft = 40;
constexpr int WindowTop = 40;
constexpr int TimedReleases = 11;
constexpr int TimedSize = 20;
constexpr int TimedSpacing = 50;
// Drags sent before waiting for the program to catch up: enough to keep it busy, few enough that what
// waits in the queues stays small.
constexpr int DragsPerBatch = 50;
constexpr std::uint32_t Seed = 20270114;
constexpr int TimedResizes = 11;
// The side of the patch of the grown part that must read white.
constexpr int ProbeSize = 8;

struct Subject {
    const char* Name;
    const char* Executable;
    const char* Title;
    // An argument to start it with, or none.
    const char* Argument{};
};

enum Who { Ours, PlainQt, QtNewBox, Xlib, Programs };

constexpr Subject Subjects[Programs] = {
    {"pellandor", PELLANDOR_EXECUTABLE, Title},
    {"plain Qt", PLAIN_QT_DRAWING_EXECUTABLE, "Plain Qt - Drawing"},
    {"Qt new box", PLAIN_QT_DRAWING_EXECUTABLE, "Plain Qt - Drawing", "--new-box-only"},
    {"Xlib", PLAIN_XLIB_DRAWING_EXECUTABLE, "Plain Xlib - Drawing"},
};

// The client area in the program's own pixels, the screen's pixels per one of those, the way to the X
// server, and whether the plain program is measured too. The plain program repaints every shape on every
// release, so adding 10,000 shapes to it takes far too long. The two floors run wherever the scale is 1,
// which the Xlib program knows nothing of; the floor through Qt, which still looks at every box on each
// repaint, up to 10,000.
struct Case {
    int Width;
    int Height;
    int Shapes;
    int Scale;
    XReach Path;
    bool Plain;
    // Started under taskset -c 0, as on a machine or in a container that grants one processor.
    bool OneProcessor{false};
};

constexpr Case Cases[] = {
    {532, 326, 0, 1, XReach::Local, true},          {532, 326, 2'000, 1, XReach::Local, true},
    {532, 326, 10'000, 1, XReach::Local, false},    {1920, 1080, 0, 1, XReach::Local, true},
    {1920, 1080, 2'000, 1, XReach::Local, true},    {1920, 1080, 10'000, 1, XReach::Local, false},
    {1920, 1080, 100'000, 1, XReach::Local, false}, {3840, 2160, 0, 1, XReach::Local, true},
    {3840, 2160, 2'000, 1, XReach::Local, true},    {3840, 2160, 10'000, 1, XReach::Local, false},
    {960, 540, 0, 2, XReach::Local, true},          {960, 540, 2'000, 2, XReach::Local, true},
    {1920, 1080, 0, 1, XReach::Network, true},      {1920, 1080, 2'000, 1, XReach::Network, false},
};

// Where a resized drawing's shapes lie. Either way part of the area stays white, so that a paint that
// only stops once every pixel is taken visits every shape.
enum class Layout {
    ThreeQuarters, // boxes of 10 to 200 pixels in the left three quarters of the area, the rest white
    Sparse,        // boxes of 10 to 30 pixels over the whole area, few of them overlapping at 2,000
};

const char* NameOf(Layout Of) {
    return Of == Layout::ThreeQuarters ? "three quarters" : "sparse";
}

// A window grown from seven eighths of each side to its full size, with the drawing made at the full size.
struct ResizeCase {
    Case Window;
    Layout Of;
    // Measured only when asked for ("--long"), to keep make bench within minutes: adding 100,000 shapes
    // through XTest takes four minutes, 10,000 a quarter of one.
    bool Long{false};
};

// The plain program repaints every shape on every release, so it is given up to 2,000; the program alone
// takes 10,000 at 1920 x 1080, and the rest when asked for.
constexpr ResizeCase ResizeCases[] = {
    {{1920, 1080, 0, 1, XReach::Local, true}, Layout::ThreeQuarters},
    {{1920, 1080, 2'000, 1, XReach::Local, true}, Layout::ThreeQuarters},
    {{1920, 1080, 10'000, 1, XReach::Local, false}, Layout::ThreeQuarters},
    {{1920, 1080, 100'000, 1, XReach::Local, false}, Layout::ThreeQuarters, true},
    {{1920, 1080, 2'000, 1, XReach::Local, true}, Layout::Sparse},
    {{1920, 1080, 10'000, 1, XReach::Local, false}, Layout::Sparse, true},
    {{3840, 2160, 0, 1, XReach::Local, true}, Layout::ThreeQuarters},
    {{3840, 2160, 2'000, 1, XReach::Local, true}, Layout::ThreeQuarters},
    {{3840, 2160, 10'000, 1, XReach::Local, false}, Layout::ThreeQuarters, true},
    {{3840, 2160, 100'000, 1, XReach::Local, false}, Layout::ThreeQuarters, true},
    {{3840, 2160, 2'000, 1, XReach::Local, true}, Layout::Sparse},
    {{3840, 2160, 0, 1, XReach::Local, true, true}, Layout::ThreeQuarters},
    {{3840, 2160, 2'000, 1, XReach::Local, true, true}, Layout::ThreeQuarters},
};

// A drag in the drawing area's own pixels, from one corner to the opposite one, with the colour list's
// index at its release.
struct Shape {
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Colour;
};

// Boxes of 10 to Largest pixels each way, dragged in any direction, wholly inside the area so that the
// middle of the newest one always shows its fill.
std::vector<Shape> MakeShapes(int Count, int Width, int Height, int Largest = 200) {
    std::mt19937 Random(Seed);
    std::vector<Shape> Shapes;
    for (int Index = 0; Index < Count; ++Index) {
        const int BoxWidth = Between(Random, 10, std::min(Largest, Width - 1));
        const int BoxHeight = Between(Random, 10, std::min(Largest, Height - 1));
        const int Left = Between(Random, 0, Width - 1 - BoxWidth);
        const int Top = Between(Random, 0, Height - 1 - BoxHeight);
        Shape Next{Left, Top, Left + BoxWidth, Top + BoxHeight, Between(Random, 0, 2)};
        if (Between(Random, 0, 1) != 0)
            std::swap(Next.X1, Next.X2);
        if (Between(Random, 0, 1) != 0)
            std::swap(Next.Y1, Next.Y2);
        Shapes.push_back(Next);
    }
    return Shapes;
}

std::vector<Shape> MakeShapes(const ResizeCase& Of) {
    const int Width = Of.Window.Width;
    const int Height = Of.Window.Height - BarHeight;
    return Of.Of == Layout::ThreeQuarters ? MakeShapes(Of.Window.Shapes, Width * 3 / 4, Height)
                                          : MakeShapes(Of.Window.Shapes, Width, Height, 30);
}

double Milliseconds(Clock::duration Duration) {
    return std::chrono::duration<double, std::milli>(Duration).count();
}

// The processor time that each thread of a process has had so far, in milliseconds, from the
// scheduler's own count in nanoseconds, by the name the thread gives itself, the threads of one name
// summed.
using ThreadTimes = std::map<std::string, double>;

ThreadTimes ThreadMilliseconds(pid_t Pid) {
    ThreadTimes Times;
    const std::string Tasks = "/proc/" + std::to_string(Pid) + "/task";
    if (DIR* Folder = opendir(Tasks.c_str())) {
        while (const dirent* Entry = readdir(Folder)) {
            if (Entry->d_name[0] == '.')
                continue;
            const std::string Task = Tasks + "/" + Entry->d_name;
            std::ifstream Stat(Task + "/schedstat");
            std::ifstream Comm(Task + "/comm");
            double Nanoseconds = 0;
            std::string Name;
            if (Stat >> Nanoseconds && std::getline(Comm, Name))
                Times[Name] += Nanoseconds / 1e6;
        }
        closedir(Folder);
    }
    return Times;
}

// The processor time of every thread of a process so far, in milliseconds.
double ProcessorMilliseconds(pid_t Pid) {
    double Total = 0;
    for (const auto& Entry : ThreadMilliseconds(Pid))
        Total += Entry.second;
    return Total;
}

int ThreadCount(pid_t Pid) {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("Threads:", 0) == 0)
            return std::stoi(Line.substr(8));
    return -1;
}

std::vector<std::string> CommandFor(const Subject& Who, const Case& What) {
    std::vector<std::string> Command;
    if (What.OneProcessor)
        Command = {"taskset", "-c", "0"};
    Command.emplace_back(Who.Executable);
    if (Who.Argument != nullptr)
        Command.emplace_back(Who.Argument);
    return Command;
}

// What each thread spent between two readings, added to Into.
void AddSpent(ThreadTimes& Into, const ThreadTimes& Before, const ThreadTimes& After) {
    for (const auto& [Name, Milliseconds] : After) {
        const auto Was = Before.find(Name);
        Into[Name] += Milliseconds - (Was != Before.end() ? Was->second : 0.0);
    }
}

struct Measurement {
    std::vector<double> Milliseconds;
    // Per timed grow: the processor time of all the program's threads, from the grow until its repaint
    // has reached the server and the program has gone quiet.
    std::vector<double> ProcessorMilliseconds;
    // After the last timed grow.
    int Threads{};
    // Per timed release, where the bytes to the server are counted.
    std::vector<double> Bytes;
    long ResidentKiB{};
    double AddingSeconds{};
    double PollMicroseconds{};
    // Over all the timed releases: each thread's processor time, and the X server's.
    ThreadTimes ReleaseThreads;
    double ReleaseServer{};
};

// One program in one case, from its start to its exit.
class Session {
public:
    Session(XDisplay& AScreen, const std::string& Server, pid_t AServerPid, const Subject& AWho,
            const Case& AWhat, const XRelay* ACounter)
        : Screen(AScreen), Display(Server), ServerPid(AServerPid), Who(AWho), What(AWhat), Counter(ACounter) {
    }

    // What is timed once the shapes are added.
    enum class Timing { Releases, Resizes };

    Measurement Measure(const std::vector<Shape>& Shapes, Timing Timed) {
        Open();
        LearnTheColourList();
        Measurement Result;
        const auto AddingStarted = Clock::now();
        for (std::size_t First = 0; First < Shapes.size(); First += DragsPerBatch) {
            const std::size_t Last = std::min(Shapes.size(), First + DragsPerBatch);
            // Qt repaints the list after the input queued behind its keys, so through a batch it can go on
            // showing the last catch-up's Black, which would end the wait after the batch at once.
            Choose(Shapes[First].Colour);
            if (!WaitUntil([&] { return ColourList() == Looks[Current]; }))
                Fail("the colour list never showed item " + std::to_string(Current));
            for (std::size_t Index = First; Index < Last; ++Index) {
                Choose(Shapes[Index].Colour);
                DragInArea(Shapes[Index].X1, Shapes[Index].Y1, Shapes[Index].X2, Shapes[Index].Y2);
            }
            CatchUp();
            const Shape& Newest = Shapes[Last - 1];
            const std::uint32_t Shown = PixelInArea((Newest.X1 + Newest.X2) / 2, (Newest.Y1 + Newest.Y2) / 2);
            if (Shown != Fills[Newest.Colour])
                Fail("shape " + std::to_string(Last) + " shows " + Hex(Shown) + " at its middle, not " +
                     Hex(Fills[Newest.Colour]));
        }
        CatchUp();
        Result.AddingSeconds = std::chrono::duration<double>(Clock::now() - AddingStarted).count();
        Result.ResidentKiB = Run->ResidentKiB();
        Result.PollMicroseconds = PollCost();
        if (Timed == Timing::Releases)
            TimeReleases(Result);
        else
            TimeResizes(Result, Shapes);
        Close();
        return Result;
    }

private:
    [[noreturn]] void Fail(const std::string& Why) const {
        throw std::runtime_error(std::string(Who.Name) + " at " + std::to_string(What.Width) + "x" +
                                 std::to_string(What.Height) + " scale " + std::to_string(What.Scale) +
                                 " with " + std::to_string(What.Shapes) + " shapes: " + Why);
    }

    int Device(int Pixels) const { return Pixels * What.Scale; }
    int AreaWidth() const { return What.Width; }
    int AreaHeight() const { return What.Height - BarHeight; }

    std::uint32_t PixelInArea(int X, int Y) const {
        return Screen.Capture(Window, Device(X), Device(BarHeight + Y), 1, 1).At(0, 0);
    }

    Picture ColourList() const {
        return Screen.Capture(Window, Device(ColourListLeft), Device(ListTop), Device(ListWidth),
                              Device(ListHeight));
    }

    // Starts the program and waits for its window.
    void Open() {
        WindowStart How{.Title = Who.Title, .Timeout = 20s};
        if (What.Scale != 1)
            How.Environment = {{"QT_SCALE_FACTOR", std::to_string(What.Scale)}};
        StartedWindow Started = StartWindow(Screen, Display, CommandFor(Who, What), How);
        Run = std::move(Started.Run);
        Window = Started.Window;
        if (Window == 0)
            Fail(Started.Missing);
        // At scale 2 the program's own place is doubled too, and a window that runs off the screen cannot
        // be read; every case uses one place where the largest fits.
        Screen.Move(Window, WindowLeft, WindowTop);
        Screen.Resize(Window, Device(What.Width), Device(What.Height));
        const bool Ready = WaitUntil(
            [&] {
                const XDisplay::Box Client = Screen.Geometry(Window);
                if (Client.X != WindowLeft || Client.Y != WindowTop || Client.Width != Device(What.Width) ||
                    Client.Height != Device(What.Height))
                    return false;
                const Picture Area =
                    Screen.Capture(Window, 0, Device(BarHeight), Device(AreaWidth()), Device(AreaHeight()));
                return std::all_of(Area.Pixels.begin(), Area.Pixels.end(),
                                   [](std::uint32_t P) { return P == White; });
            },
            20s);
        if (!Ready)
            Fail("the drawing area never read white after the resize");
        // With no window manager, the keyboard goes to the window only when it is given the focus.
        Screen.Focus(Window);
    }

    // The same picture for a while: the program has drawn all it had to. Only for moments when it has
    // nothing else queued.
    Picture Settled() const {
        Picture Last = ColourList();
        for (int Same = 0; Same < 5;) {
            std::this_thread::sleep_for(40ms);
            Picture Now = ColourList();
            Same = Now == Last ? Same + 1 : 0;
            Last = std::move(Now);
        }
        return Last;
    }

    // How the colour list looks with each item chosen and the focus on it. Black is never chosen while
    // shapes are added, so the list turning Black means every event sent before it was handled, and the
    // repaints those handlers made synchronously are on the server before it.
    void LearnTheColourList() {
        Screen.Tap("Tab");
        Looks.push_back(Settled());
        for (int Index = 1; Index < 4; ++Index) {
            Screen.Tap("Down");
            if (!WaitUntil([&] { return !(ColourList() == Looks.back()); }))
                Fail("the colour list did not change on Down");
            Looks.push_back(Settled());
        }
        for (int Index = 0; Index < 3; ++Index)
            if (Looks[Index] == Looks[BlackIndex])
                Fail("the colour list looks the same with item " + std::to_string(Index) + " as with Black");
        Current = BlackIndex;
        Choose(0);
        if (!WaitUntil([&] { return ColourList() == Looks[0]; }))
            Fail("Up did not bring the colour list back to its first item");
    }

    void Choose(int Colour) {
        for (; Current < Colour; ++Current)
            Screen.Tap("Down");
        for (; Current > Colour; --Current)
            Screen.Tap("Up");
    }

    void CatchUp() {
        Choose(BlackIndex);
        if (!WaitUntil([&] { return ColourList() == Looks[BlackIndex]; }, 120s))
            Fail("the colour list never showed Black");
    }

    void DragInArea(int X1, int Y1, int X2, int Y2) {
        Screen.Drag(Window, Device(X1), Device(BarHeight + Y1), Device(X2), Device(BarHeight + Y2));
    }

    // What one look at a pixel costs: the resolution of every time below.
    double PollCost() const {
        constexpr int Polls = 200;
        const auto Started = Clock::now();
        for (int Poll = 0; Poll < Polls; ++Poll)
            PixelInArea(0, 0);
        return Milliseconds(Clock::now() - Started) * 1000 / Polls;
    }

    // Spots on a grid, each inside a small ellipse of its own, at a pixel that is not black yet (the
    // outline of an older shape may run through its middle). The first is not kept: it shows that Black
    // is chosen.
    void TimeReleases(Measurement& Result) {
        const XDisplay::Box Client = Screen.Geometry(Window);
        for (int Top = 10, Left = 10; static_cast<int>(Result.Milliseconds.size()) < TimedReleases;
             Left += TimedSpacing) {
            if (Left + TimedSize >= AreaWidth()) {
                Left = 10;
                Top += TimedSpacing;
            }
            if (Top + TimedSize >= AreaHeight())
                Fail("no room left for timed ellipses");
            const std::optional<std::pair<int, int>> Spot = NotBlackYet(Left, Top);
            if (!Spot)
                continue;
            const int ScreenLeft = Client.X + Device(Left);
            const int ScreenTop = Client.Y + Device(BarHeight + Top);
            Screen.MoveTo(ScreenLeft, ScreenTop);
            Screen.Button(1, true);
            Screen.MoveTo(ScreenLeft + Device(TimedSize / 2), ScreenTop + Device(TimedSize / 2));
            Screen.MoveTo(ScreenLeft + Device(TimedSize), ScreenTop + Device(TimedSize));
            // Whatever the press and the moves cost is done before the clock starts.
            std::this_thread::sleep_for(50ms);
            const std::uint64_t Sent = Counter != nullptr ? Counter->SettledToServer() : 0;
            const ThreadTimes ThreadsBefore = ThreadMilliseconds(Run->Pid());
            const double ServerBefore = ProcessorMilliseconds(ServerPid);
            Screen.Button(1, false);
            const auto Released = Clock::now();
            for (;;) {
                if (Screen.Capture(Window, Spot->first, Spot->second, 1, 1).At(0, 0) == Black)
                    break;
                if (Clock::now() - Released > 20s)
                    Fail("a timed ellipse never showed black");
            }
            const double Elapsed = Milliseconds(Clock::now() - Released);
            // What the release still does once its pixel is out, such as the rest of its flush.
            std::this_thread::sleep_for(20ms);
            if (Warmed) {
                Result.Milliseconds.push_back(Elapsed);
                if (Counter != nullptr)
                    Result.Bytes.push_back(static_cast<double>(Counter->SettledToServer() - Sent));
                AddSpent(Result.ReleaseThreads, ThreadsBefore, ThreadMilliseconds(Run->Pid()));
                Result.ReleaseServer += ProcessorMilliseconds(ServerPid) - ServerBefore;
            }
            Warmed = true;
        }
    }

    // Shrinks the window to seven eighths of each side and grows it back to its full size, each time.
    // It times each grow (sent and synced) until a patch of the grown part, where no shape lies, reads
    // white.
    // The server fills nothing under a grown window, as the window has no background. Until the program's
    // repaint arrives, the patch shows what the screen showed there: the black of the empty screen. A
    // patch already white at the first look would be no measurement. The first grow is not kept.
    void TimeResizes(Measurement& Result, const std::vector<Shape>& Shapes) {
        const int SmallWidth = What.Width * 7 / 8;
        const int SmallHeight = What.Height * 7 / 8;
        const std::optional<std::pair<int, int>> Probe = UntouchedPatch(Shapes, SmallWidth, SmallHeight);
        if (!Probe)
            Fail("no patch of the grown part is free of shapes");
        Clock::duration Slowest{};
        for (int Grown = 0; Grown <= TimedResizes; ++Grown) {
            Screen.Resize(Window, Device(SmallWidth), Device(SmallHeight));
            if (!WaitUntil([&] {
                    const XDisplay::Box Client = Screen.Geometry(Window);
                    return Client.Width == Device(SmallWidth) && Client.Height == Device(SmallHeight);
                }))
                Fail("the window never took its smaller size");
            // What the smaller window shows was all there before, so no pixel says when its repaint is done:
            // it is given several times the slowest repaint yet.
            std::this_thread::sleep_for(150ms + 3 * Slowest);
            const double ProcessorBefore = ProcessorMilliseconds(Run->Pid());
            Screen.Resize(Window, Device(What.Width), Device(What.Height));
            const auto Resized = Clock::now();
            for (int Polls = 1;; ++Polls) {
                const Picture Patch = Screen.Capture(Window, Device(Probe->first), Device(Probe->second),
                                                     Device(ProbeSize), Device(ProbeSize));
                if (std::all_of(Patch.Pixels.begin(), Patch.Pixels.end(),
                                [](std::uint32_t P) { return P == White; })) {
                    if (Polls == 1)
                        Fail("the grown part read white before the program could repaint it");
                    break;
                }
                if (Clock::now() - Resized > 20s)
                    Fail("the grown part never read white");
            }
            const Clock::duration Elapsed = Clock::now() - Resized;
            Slowest = std::max(Slowest, Elapsed);
            // The rest of the repaint's flush and the threads' own ends, before the processor time is read.
            std::this_thread::sleep_for(100ms);
            if (Grown > 0) {
                Result.Milliseconds.push_back(Milliseconds(Elapsed));
                Result.ProcessorMilliseconds.push_back(ProcessorMilliseconds(Run->Pid()) - ProcessorBefore);
            }
        }
        Result.Threads = ThreadCount(Run->Pid());
    }

    // A patch of the part that the grow from SmallWidth x SmallHeight uncovers, as near its bottom right
    // corner as it can be, that no shape's box or outline reaches, in the program's pixels from the window's
    // corner.
    std::optional<std::pair<int, int>> UntouchedPatch(const std::vector<Shape>& Shapes, int SmallWidth,
                                                      int SmallHeight) const {
        const auto Free = [&](int X, int Y) {
            const int Top = Y - BarHeight;
            return std::none_of(Shapes.begin(), Shapes.end(), [&](const Shape& S) {
                return std::min(S.X1, S.X2) - 1 < X + ProbeSize && X <= std::max(S.X1, S.X2) + 1 &&
                       std::min(S.Y1, S.Y2) - 1 < Top + ProbeSize && Top <= std::max(S.Y1, S.Y2) + 1;
            });
        };
        for (int Y = What.Height - ProbeSize - 2; Y >= SmallHeight; Y -= ProbeSize)
            for (int X = What.Width - ProbeSize - 2; X >= SmallWidth; X -= ProbeSize)
                if (Free(X, Y))
                    return std::pair{X, Y};
        return std::nullopt;
    }

    // Within the middle half of the ellipse's box, the pixel nearest its centre that is not black, in the
    // window's pixels.
    std::optional<std::pair<int, int>> NotBlackYet(int Left, int Top) const {
        const int Quarter = Device(TimedSize / 4);
        const int X0 = Device(Left) + Quarter;
        const int Y0 = Device(BarHeight + Top) + Quarter;
        const Picture Middle = Screen.Capture(Window, X0, Y0, 2 * Quarter, 2 * Quarter);
        std::optional<std::pair<int, int>> Best;
        int BestDistance = 0;
        for (int Y = 0; Y < Middle.Height; ++Y)
            for (int X = 0; X < Middle.Width; ++X) {
                const int Distance = std::abs(2 * X + 1 - Middle.Width) + std::abs(2 * Y + 1 - Middle.Height);
                if (Middle.At(X, Y) != Black && (!Best || Distance < BestDistance)) {
                    Best = std::pair{X0 + X, Y0 + Y};
                    BestDistance = Distance;
                }
            }
        return Best;
    }

    void Close() {
        Screen.RequestClose(Window);
        const std::optional<int> Status = Run->WaitForExit(20s);
        if (Status != 0)
            Fail(Status ? "ended with status " + std::to_string(*Status) : "did not end on a close request");
    }

    XDisplay& Screen;
    const std::string Display;
    const pid_t ServerPid;
    const Subject& Who;
    const Case& What;
    const XRelay* Counter;
    std::unique_ptr<Program> Run;
    XWindowId Window{};
    std::vector<Picture> Looks;
    int Current{};
    bool Warmed{};
};

struct Summary {
    double Median;
    double Least;
    double Most;
};

Summary Summarise(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    return {Values[Values.size() / 2], Values.front(), Values.back()};
}

const char* PathName(XReach Path) {
    return Path == XReach::Local ? "local" : "TCP";
}

// An X server as the sessions reach it, with the relay that counts what reaches it where there is one.
struct Server {
    const std::string& Name;
    pid_t Pid;
    XDisplay& Screen;
    const XRelay* Counter;
};

// Whether a case measures a program: the program always, the plain one where the case says so, the
// floors only for releases, where the case allows them.
bool Measures(const Case& What, Session::Timing Timed, int Index) {
    switch (Index) {
    case Ours:
        return true;
    case PlainQt:
        return What.Plain;
    case QtNewBox:
        return Timed == Session::Timing::Releases && What.Scale == 1 && What.Shapes <= 10'000;
    default:
        return Timed == Session::Timing::Releases && What.Scale == 1;
    }
}

// Every program the case measures, each started afresh, the first of them the Turn'th, so that none
// always meets the server as another left it.
void MeasureAll(const Server& On, const Case& What, const std::vector<Shape>& Shapes, Session::Timing Timed,
                std::size_t Turn, std::optional<Measurement> (&Runs)[Programs]) {
    for (int Step = 0; Step < Programs; ++Step) {
        const int Index = static_cast<int>((Turn + static_cast<std::size_t>(Step)) % Programs);
        if (!Measures(What, Timed, Index))
            continue;
        Session Once(On.Screen, On.Name, On.Pid, Subjects[Index], What, On.Counter);
        Runs[Index] = Once.Measure(Shapes, Timed);
        std::printf("  %-10s %4dx%-4d scale %d %-5s %6d shapes: added in %5.1f s, one poll %.0f us\n",
                    Subjects[Index].Name, What.Width, What.Height, What.Scale, PathName(What.Path),
                    What.Shapes, Runs[Index]->AddingSeconds, Runs[Index]->PollMicroseconds);
        std::fflush(stdout);
    }
}

// A median with its least and greatest, or "not run".
std::string Spread(const std::optional<Measurement>& Run) {
    if (!Run)
        return "not run";
    const Summary Of = Summarise(Run->Milliseconds);
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.2f (%.2f-%.2f)", Of.Median, Of.Least, Of.Most);
    return Text;
}

std::string Ratio(const std::optional<Measurement>& Ours, const std::optional<Measurement>& Other) {
    if (!Ours || !Other)
        return "";
    char Text[16];
    std::snprintf(Text, sizeof Text, "%.3f",
                  Summarise(Ours->Milliseconds).Median / Summarise(Other->Milliseconds).Median);
    return Text;
}

double ProcessorPerRelease(const Measurement& Run) {
    double Total = 0;
    for (const auto& Entry : Run.ReleaseThreads)
        Total += Entry.second;
    return Total / static_cast<double>(Run.Milliseconds.size());
}

void MeasureReleases(const Server& Local, const Server& Remote) {
    std::printf("Adding a shape in the real window under Xvfb: from the release (sent and synced) until a\n"
                "pixel inside the new 20x20 ellipse reads black on the server; %d releases per case, after\n"
                "N shapes of 10 to 200 pixels each way. The programs take turns, case by case, each\n"
                "started afresh for every case: the program, plain Qt repainting every shape, the floor\n"
                "through Qt (plain Qt repainting the new shape's box and drawing only the boxes that reach\n"
                "it) and the floor on X (bare Xlib drawing the new ellipse straight onto the window).\n"
                "\"TCP\" is an X server without MIT-SHM reached through a relay that counts the bytes each\n"
                "release sends it, from the release until the count stands still.\n\n",
                TimedReleases);
    std::vector<std::array<std::optional<Measurement>, Programs>> Rows;
    for (const Case& What : Cases) {
        const std::vector<Shape> Shapes = MakeShapes(What.Shapes, What.Width, What.Height - BarHeight);
        std::optional<Measurement> Runs[Programs];
        MeasureAll(What.Path == XReach::Network ? Remote : Local, What, Shapes, Session::Timing::Releases,
                   Rows.size(), Runs);
        Rows.push_back({Runs[0], Runs[1], Runs[2], Runs[3]});
    }
    std::printf(
        "\n| client area | scale | path | shapes | pellandor ms (min-max) | plain Qt ms (min-max) | ratio "
        "| Qt new box ms | ratio | Xlib ms | ratio | floor: one poll ms |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t Index = 0; Index < Rows.size(); ++Index) {
        const Case& What = Cases[Index];
        const auto& Line = Rows[Index];
        std::printf("| %d x %d | %d | %s | %d | %s | %s | %s | %s | %s | %s | %s | %.3f |\n", What.Width,
                    What.Height, What.Scale, PathName(What.Path), What.Shapes, Spread(Line[Ours]).c_str(),
                    Spread(Line[PlainQt]).c_str(), Ratio(Line[Ours], Line[PlainQt]).c_str(),
                    Spread(Line[QtNewBox]).c_str(), Ratio(Line[Ours], Line[QtNewBox]).c_str(),
                    Spread(Line[Xlib]).c_str(), Ratio(Line[Ours], Line[Xlib]).c_str(),
                    Line[Ours]->PollMicroseconds / 1000);
    }
    std::printf("\nRatios are pellandor's median over the other's. One poll, a 1x1 XGetImage round trip, is\n"
                "the floor of every time and bounds its resolution.\n");

    std::printf(
        "\n| client area | scale | path | shapes | program | CPU ms a release | X server | "
        "bytes to the server | resident KiB | by thread |\n|---|---|---|---|---|---|---|---|---|---|\n");
    for (std::size_t Index = 0; Index < Rows.size(); ++Index) {
        const Case& What = Cases[Index];
        for (int Program = 0; Program < Programs; ++Program) {
            const std::optional<Measurement>& Run = Rows[Index][static_cast<std::size_t>(Program)];
            if (!Run)
                continue;
            const double Releases = static_cast<double>(Run->Milliseconds.size());
            std::string Threads;
            for (const auto& [Name, Milliseconds] : Run->ReleaseThreads) {
                char Part[96];
                std::snprintf(Part, sizeof Part, "%s%s %.3f", Threads.empty() ? "" : ", ", Name.c_str(),
                              Milliseconds / Releases);
                Threads += Part;
            }
            char Bytes[24] = "";
            if (!Run->Bytes.empty())
                std::snprintf(Bytes, sizeof Bytes, "%.0f", Summarise(Run->Bytes).Median);
            std::printf("| %d x %d | %d | %s | %d | %s | %.3f | %.3f | %s | %ld | %s |\n", What.Width,
                        What.Height, What.Scale, PathName(What.Path), What.Shapes, Subjects[Program].Name,
                        ProcessorPerRelease(*Run), Run->ReleaseServer / Releases, Bytes, Run->ResidentKiB,
                        Threads.c_str());
        }
    }
    std::printf(
        "\nCPU ms a release: the processor time of all of a program's threads, from the release until\n"
        "20 ms after its pixel read black, the mean of the timed releases; \"by thread\" splits it by\n"
        "the threads' names. The X server's includes the benchmark's own polls, one a poll's time.\n"
        "Resident memory is VmRSS once the N shapes are drawn.\n");
}

const char* ResizeTarget(const ResizeCase& Of) {
    if (Of.Window.Width == 3840 && Of.Window.Shapes == 0 && !Of.Window.OneProcessor)
        return "CPU at most 1.0";
    if (Of.Window.OneProcessor)
        return "threads no more than plain Qt's";
    if (Of.Window.Width != 1920 || Of.Of != Layout::ThreeQuarters)
        return "";
    switch (Of.Window.Shapes) {
    case 0:
        return "at most 1.0";
    case 2'000:
        return "at most 0.35";
    default:
        return "";
    }
}

void MeasureResizes(const Server& Local, bool Long) {
    std::printf(
        "\nGrowing the real window under Xvfb: the window shrunk to 7/8 of each side and given time to\n"
        "repaint, then grown back; from the grow (sent and synced) until an %dx%d patch of the grown\n"
        "part, where no shape lies, reads white on the server; %d grows per case after one not kept.\n"
        "\"three quarters\": boxes of 10 to 200 pixels in the left three quarters of the drawing area;\n"
        "\"sparse\": boxes of 10 to 30 pixels over all of it. The program and plain Qt take turns as\n"
        "above.\n\n",
        ProbeSize, ProbeSize, TimedResizes);
    struct Row {
        const ResizeCase& Of;
        Measurement OursRun;
        std::optional<Measurement> PlainRun;
    };
    std::vector<Row> Rows;
    for (const ResizeCase& Of : ResizeCases) {
        if (Of.Long && !Long)
            continue;
        const std::vector<Shape> Shapes = MakeShapes(Of);
        std::optional<Measurement> Runs[Programs];
        MeasureAll(Local, Of.Window, Shapes, Session::Timing::Resizes, Rows.size() % 2 != 0 ? PlainQt : Ours,
                   Runs);
        Rows.push_back({Of, *Runs[Ours], Runs[PlainQt]});
    }
    std::printf(
        "\n| client area | drawing | shapes | processors | pellandor ms (min-max) | plain Qt ms (min-max) | "
        "ratio | pellandor CPU ms | plain Qt CPU ms | CPU ratio | threads | target |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [Of, OursRun, PlainRun] : Rows) {
        const Summary OursCpu = Summarise(OursRun.ProcessorMilliseconds);
        char PlainCpu[24] = "";
        char CpuRatio[16] = "";
        char Threads[24];
        std::snprintf(Threads, sizeof Threads, "%d", OursRun.Threads);
        if (PlainRun) {
            const Summary Cpu = Summarise(PlainRun->ProcessorMilliseconds);
            std::snprintf(PlainCpu, sizeof PlainCpu, "%.2f", Cpu.Median);
            std::snprintf(CpuRatio, sizeof CpuRatio, "%.3f", OursCpu.Median / Cpu.Median);
            std::snprintf(Threads, sizeof Threads, "%d / %d", OursRun.Threads, PlainRun->Threads);
        }
        std::printf("| %d x %d | %s | %d | %s | %s | %s | %s | %.2f | %s | %s | %s | %s |\n", Of.Window.Width,
                    Of.Window.Height, Of.Window.Shapes == 0 ? "empty" : NameOf(Of.Of), Of.Window.Shapes,
                    Of.Window.OneProcessor ? "1 (taskset)" : "all", Spread(OursRun).c_str(),
                    Spread(PlainRun).c_str(), Ratio(OursRun, PlainRun).c_str(), OursCpu.Median, PlainCpu,
                    CpuRatio, Threads, ResizeTarget(Of));
    }
    std::printf("\nCPU ms: the processor time of all of a program's threads over one grow, from the grow\n"
                "until 100 ms after the grown part read white (medians). threads: pellandor's / plain Qt's\n"
                "after the last grow.\n");
}

} // namespace

int main(int argc, char** argv) try {
    const auto Started = Clock::now();
    std::string Only;
    bool Long = false;
    for (int Index = 1; Index < argc; ++Index) {
        const std::string Argument = argv[Index];
        if (Argument == "--long")
            Long = true;
        else if (Only.empty() && (Argument == "releases" || Argument == "resizes"))
            Only = Argument;
        else
            throw std::runtime_error("give \"releases\" or \"resizes\" or neither, and \"--long\" or not");
    }
    // Room for a 3840 x 2160 client area at the place every case uses.
    XServer Local(WindowLeft + 3840 + 20, WindowTop + 2160 + 20);
    XDisplay LocalScreen(Local.Name());
    const Server OnLocal{Local.Name(), Local.Pid(), LocalScreen, nullptr};
    if (Only != "resizes") {
        XServer Remote(2560, 1600, 24, XReach::Network);
        XRelay Relay(Remote.Name());
        XDisplay RemoteScreen(Remote.Name());
        MeasureReleases(OnLocal, {Relay.Name(), Remote.Pid(), RemoteScreen, &Relay});
    }
    if (Only != "releases")
        MeasureResizes(OnLocal, Long);
    std::printf("\nWhole run: %.0f s.\n", std::chrono::duration<double>(Clock::now() - Started).count());
    return 0;
} catch (const std::exception& Error) {
    // Caught, so that the programs and the X server are stopped on the way out.
    std::fprintf(stderr, "pellandor_bench_window: %s\n", Error.what());
    return 1;
}
