// What a release sends to the X server: the new shape's pixels, and nothing of the rest of the window,
// seen by the server itself and counted on the wire to a display reached over the network.
#include "Random.h"
#include "WindowFacts.h"
#include "XDamageWatch.h"
#include "XRelay.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

using namespace WindowFacts;

class RepaintTransfer : public testing::Test {
protected:
    // The program on Display, its window moved to the screen's corner at Width x Height, its drawing
    // area white.
    void Open(const std::string& Display, int Width = ClientWidth, int Height = ClientHeight,
              std::vector<std::pair<std::string, std::string>> Environment = {}) {
        Screen = std::make_unique<XDisplay>(Display);
        StartedWindow Started =
            StartWindow(*Screen, Display, {PELLANDOR_EXECUTABLE}, {.Environment = std::move(Environment)});
        Run = std::move(Started.Run);
        Window = Started.Window;
        ASSERT_NE(Window, 0u) << Started.Missing;
        Screen->Move(Window, 0, 0);
        Screen->Resize(Window, Width, Height);
        // Focused from the start, as a window manager focuses a new window: the kind list draws its focus
        // once the window is active, which is no part of what a release sends.
        Screen->Focus(Window);
        ASSERT_TRUE(WaitUntil([&] {
            const XDisplay::Box Box = Screen->Geometry(Window);
            return Box.Width == Width && Box.Height == Height && Pixel(Width / 2, Height - 2) == White;
        })) << "the window never showed its white drawing area at "
            << Width << " x " << Height << " within 10 s";
    }

    std::uint32_t Pixel(int X, int Y) const { return Screen->Capture(Window, X, Y, 1, 1).At(0, 0); }

    // The window once it has looked the same for a fifth of a second: it has drawn all it had to.
    Picture Settled() const {
        Picture Last = Screen->Capture(Window);
        for (int Same = 0; Same < 4;) {
            std::this_thread::sleep_for(50ms);
            Picture Now = Screen->Capture(Window);
            Same = Now == Last ? Same + 1 : 0;
            Last = std::move(Now);
        }
        return Last;
    }

    // A drag in the drawing area, then a wait for its shape's middle to show Colour.
    void DragAndSee(int X1, int Y1, int X2, int Y2, std::uint32_t Colour = Red) {
        Screen->Drag(Window, X1, BarHeight + Y1, X2, BarHeight + Y2);
        const int X = (X1 + X2) / 2;
        const int Y = BarHeight + (Y1 + Y2) / 2;
        ASSERT_TRUE(WaitUntil([&] { return Pixel(X, Y) == Colour; }))
            << "the shape dragged from " << X1 << "," << Y1 << " to " << X2 << "," << Y2
            << " did not show within 10 s";
    }

    // Declared first, so that the program and the test's own connection end before their server.
    std::unique_ptr<XServer> Server;
    std::unique_ptr<XRelay> Relay;
    std::unique_ptr<XDisplay> Screen;
    std::unique_ptr<Program> Run;
    XWindowId Window{};
};

std::string Describe(const XDisplay::Box& Box) {
    std::ostringstream Text;
    Text << Box.X << "," << Box.Y << " " << Box.Width << " x " << Box.Height;
    return Text.str();
}

// The server reports every rectangle of the window that a request drew into. A release that adds a small
// shape draws into the shape's box alone.
TEST_F(RepaintTransfer, AReleaseDrawsOnTheWindowOnlyWithinTheNewShape) {
    Server = std::make_unique<XServer>();
    ASSERT_NO_FATAL_FAILURE(Open(Server->Name()));
    XDamageWatch Damage(Server->Name(), Window);
    // Until the window has drawn nothing for a fifth of a second: under load, an expose may come late
    // and paint it all once more.
    for (int Still = 0; Still < 4;) {
        std::this_thread::sleep_for(50ms);
        Still = Damage.Take().empty() ? Still + 1 : 0;
    }
    // The first release follows the window's own whole paints, which left the screen as the canvas
    // recorded it.
    const struct {
        int X1, Y1, X2, Y2;
    } Drags[] = {{200, 100, 220, 120}, {140, 90, 110, 60}, {300, 200, 312, 250}, {400, 10, 520, 30}};
    for (const auto& Drag : Drags) {
        ASSERT_NO_FATAL_FAILURE(DragAndSee(Drag.X1, Drag.Y1, Drag.X2, Drag.Y2));
        const XDisplay::Box Shape{std::min(Drag.X1, Drag.X2), BarHeight + std::min(Drag.Y1, Drag.Y2),
                                  std::abs(Drag.X2 - Drag.X1), std::abs(Drag.Y2 - Drag.Y1)};
        const std::vector<XDisplay::Box> Drawn = Damage.Take();
        EXPECT_FALSE(Drawn.empty()) << "the server saw nothing drawn, though the shape shows";
        for (const XDisplay::Box& Box : Drawn)
            EXPECT_TRUE(Box.X >= Shape.X && Box.Y >= Shape.Y && Box.X + Box.Width <= Shape.X + Shape.Width &&
                        Box.Y + Box.Height <= Shape.Y + Shape.Height)
                << Describe(Box) << " was drawn, outside the shape's box " << Describe(Shape);
    }
}

// Over the network, without shared memory, every pixel Qt flushes travels in the X requests. The bytes
// are counted at a relay of the test's own. A release of a 20 x 20 shape in a 1920 x 1080 window sends
// a few times that shape's pixels, where the whole area would be 8 MB. That holds for the first release
// after the window was shown, and for the first after it was shrunk and grown back, too.
TEST_F(RepaintTransfer, AReleaseSendsTheDisplayAFewTimesTheNewShapesPixels) {
    Server = std::make_unique<XServer>(2560, 1600, 24, XReach::Network);
    Relay = std::make_unique<XRelay>(Server->Name());
    ASSERT_NO_FATAL_FAILURE(Open(Relay->Name(), 1920, 1080));
    constexpr int Side = 20;
    constexpr std::uint64_t ShapeBytes = Side * Side * 4;
    for (int Release = 0; Release < 5; ++Release) {
        if (Release == 3) {
            Screen->Resize(Window, 1440, 810);
            ASSERT_TRUE(WaitUntil([&] { return Screen->Geometry(Window).Width == 1440; }))
                << "the window never shrank within 10 s";
            Screen->Resize(Window, 1920, 1080);
            ASSERT_TRUE(WaitUntil([&] {
                return Screen->Geometry(Window).Width == 1920 && Pixel(1900, 1070) == White;
            })) << "the window never grew back within 10 s";
        }
        const std::uint64_t Before = Relay->SettledToServer();
        const int X = 300 + 100 * Release;
        ASSERT_NO_FATAL_FAILURE(DragAndSee(X, 500, X + Side, 500 + Side));
        const std::uint64_t Sent = Relay->SettledToServer() - Before;
        EXPECT_LE(Sent, 4 * ShapeBytes)
            << "release " << Release << " sent " << Sent << " bytes for a shape of " << ShapeBytes;
    }
}

// After a session of drags that each wrote only what changed, the window shows what painting its whole
// area gives: the window is resized and back, which makes Qt paint it all again.
TEST_F(RepaintTransfer, WhatTheReleasesWroteIsWhatAWholePaintShows) {
    Server = std::make_unique<XServer>();
    ASSERT_NO_FATAL_FAILURE(Open(Server->Name()));
    std::mt19937 Random(1224);
    for (int Drag = 0; Drag < 30; ++Drag) {
        // Across and past the area's edges, kept whole where the middle is read.
        const int X = Between(Random, 0, 500);
        const int Y = Between(Random, 0, 260);
        ASSERT_NO_FATAL_FAILURE(DragAndSee(X, Y, X + Between(Random, 10, 120), Y + Between(Random, 10, 80)));
    }
    const Picture Released = Settled();
    Screen->Resize(Window, 600, 400);
    ASSERT_TRUE(WaitUntil([&] { return Screen->Geometry(Window).Width == 600 && Pixel(560, 380) == White; }))
        << "the window never showed its larger area within 10 s";
    Screen->Resize(Window, ClientWidth, ClientHeight);
    ASSERT_TRUE(WaitUntil([&] { return Screen->Geometry(Window).Width == ClientWidth; }))
        << "the window never came back to its designed size within 10 s";
    const Picture Whole = Settled();
    int Differ = 0;
    for (std::size_t Index = 0; Index < Whole.Pixels.size(); ++Index)
        Differ += Whole.Pixels[Index] != Released.Pixels[Index];
    EXPECT_EQ(Differ, 0) << "pixels that differ from a whole paint";
}

// At a fractional scale a window may be a device column or row larger than its logical size covers, as
// 1920 device pixels at 1.1 are 1745 logical ones, which end at 1919.5. Qt's image of the window has that
// column, and no widget's paint is given it. Shown, resized and after a shape dragged past the corner,
// no pixel of the window's last column or row may be left black, as a new image is.
TEST_F(RepaintTransfer, AtFractionalScalesTheWindowsLastColumnAndRowAreNeverLeftBlack) {
    const struct {
        const char* Scale;
        int Width, Height;
    } Cases[] = {{"1.1", 1920, 1080},
                 {"1.1", 1007, 699},
                 {"1.25", 1003, 701},
                 {"1.75", 1000, 699},
                 {"2.5", 1001, 701}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Scale) + " at " + std::to_string(Case.Width) + " x " +
                     std::to_string(Case.Height));
        Server = std::make_unique<XServer>();
        ASSERT_NO_FATAL_FAILURE(
            Open(Server->Name(), Case.Width, Case.Height, {{"QT_SCALE_FACTOR", Case.Scale}}));
        // Within Width x Height of the window's top left: the shape's own black outline lies past them.
        const auto BlackAtTheEdges = [&](int Width, int Height) {
            const Picture Shown = Settled();
            int Count = 0;
            for (int Y = 0; Y < Height; ++Y)
                Count += Shown.At(Shown.Width - 1, Y) == Black;
            for (int X = 0; X < Width; ++X)
                Count += Shown.At(X, Shown.Height - 1) == Black;
            return Count;
        };
        EXPECT_EQ(BlackAtTheEdges(Case.Width, Case.Height), 0) << "when shown";
        Screen->Drag(Window, Case.Width / 2, Case.Height / 2, Case.Width + 30, Case.Height + 30);
        ASSERT_TRUE(WaitUntil([&] {
            return Pixel(Case.Width * 3 / 4 + 15, Case.Height * 3 / 4 + 15) == Red;
        })) << "the shape dragged past the corner did not show within 10 s";
        EXPECT_EQ(BlackAtTheEdges(Case.Width / 2, Case.Height / 2), 0)
            << "after a shape dragged past the corner";
        Run.reset();
        Screen.reset();
        Server.reset();
    }
}

} // namespace
