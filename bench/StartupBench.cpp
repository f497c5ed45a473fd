// Start-up: from exec to the drawing area first reading white on the X server, and the resident memory
// at that moment, for the program and for the same window in plain Qt; each the median of 20 runs. Once
// with no session bus, as on a bare X server, and once with a real one, as on a desktop: the program asks
// the bus whether it answers while Qt starts, where asking it first would add the bus's handshake.
#include "SessionBuses.h"
#include "WindowFacts.h"
#include "XSession.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Sample {
    double Milliseconds;
    long ResidentKiB;
};

Sample StartOnce(XDisplay& Screen, const std::string& Server, const char* Executable,
                 const std::string& Title) {
    const auto Start = std::chrono::steady_clock::now();
    Program Run(Executable, Server);
    for (;;) {
        if (const XWindowId Window = Screen.Find(Title)) {
            const Picture Area = Screen.Capture(Window, 0, WindowFacts::BarHeight, WindowFacts::AreaWidth,
                                                WindowFacts::AreaHeight);
            if (std::all_of(Area.Pixels.begin(), Area.Pixels.end(),
                            [](std::uint32_t P) { return P == WindowFacts::White; })) {
                const double Elapsed =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start)
                        .count();
                return {Elapsed, Run.ResidentKiB()};
            }
        }
        if (std::chrono::steady_clock::now() - Start > std::chrono::seconds(20))
            throw std::runtime_error(std::string(Executable) + " never showed a white drawing area");
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

template <typename T> T Median(std::vector<T> Values) {
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

// Prints the medians of Runs alternating starts of the program and of plain Qt, under What.
void Measure(const char* What) {
    constexpr int Runs = 20;
    XServer Server;
    XDisplay Screen(Server.Name());
    std::vector<double> OursTime, PlainTime;
    std::vector<long> OursMemory, PlainMemory;
    // Alternating, so that whatever else the machine does falls on both alike.
    for (int Run = 0; Run < Runs; ++Run) {
        const Sample Ours = StartOnce(Screen, Server.Name(), PELLANDOR_EXECUTABLE, WindowFacts::Title);
        const Sample Plain = StartOnce(Screen, Server.Name(), PLAIN_QT_EXECUTABLE, "Plain Qt - Shapes");
        OursTime.push_back(Ours.Milliseconds);
        OursMemory.push_back(Ours.ResidentKiB);
        PlainTime.push_back(Plain.Milliseconds);
        PlainMemory.push_back(Plain.ResidentKiB);
    }
    const double Time = Median(OursTime), Floor = Median(PlainTime);
    const long Memory = Median(OursMemory), FloorMemory = Median(PlainMemory);
    std::printf("Start-up %s, median of %d runs under Xvfb, from exec to a white drawing area:\n", What,
                Runs);
    std::printf("  pellandor  %7.1f ms  %7ld KiB resident\n", Time, Memory);
    std::printf("  plain Qt   %7.1f ms  %7ld KiB resident\n", Floor, FloorMemory);
    std::printf("  ratio      %7.2f     %7.2f  (goals: at most 1.05 and 1.1)\n", Time / Floor,
                static_cast<double>(Memory) / FloorMemory);
}

} // namespace

int main() {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    Measure("with no session bus");
    std::string Folder = (std::filesystem::temp_directory_path() / "pellandor-bench-bus-XXXXXX").string();
    if (mkdtemp(Folder.data()) == nullptr)
        throw std::runtime_error("cannot make a folder for the bus");
    const std::string Address = "unix:path=" + Folder + "/bus";
    {
        const RealBus Bus(Address);
        setenv("DBUS_SESSION_BUS_ADDRESS", Address.c_str(), 1);
        Measure("with a session bus");
    }
    std::filesystem::remove_all(Folder);
    return 0;
}
