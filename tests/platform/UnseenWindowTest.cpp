/*
 * Runs UnseenWindow over a table of warning texts, plugin names and platform settings, and
 * compares each result with the line wanted, or with none. The setting is passed as an argument,
 * so the test changes no environment variable and opens no window.
 */
#include "forms/messages/PlatformMessages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each plugin's report that nobody can see the window becomes the user's line, and the VNC plugin's
// port is read from QT_QPA_PLATFORM as the plugin reads it; what plugins say besides is no such report.
TEST(UnseenWindow, TellsWhyNobodySeesTheWindowAndNothingElse) {
    // The reason stands in quotes here, but the wanted lines carry it without them.
    const std::string Busy = R"(QVncServer could not connect: "The bound address is already in use")";
    // Each busy case appends its port: 5900 when the setting names none, and 70000 wraps to 70000
    // - 65536 = 4464.
    const std::string VncLine = R"(Qt's platform plugin "vnc" cannot listen on port )";
    const struct {
        const char* What;
        // Platform is lower case even where Setting says "VNC:", so that row holds the name match
        // to ignoring case.
        std::string Message, Platform, Setting;
        // An empty optional means no line at all, which differs from an empty string.
        std::optional<std::string> Wanted;
    } Cases[] = {
        {"the port named", Busy, "vnc", "vnc:port=5901",
         VncLine + "5901: The bound address is already in use"},
        {"no port named", Busy, "vnc", "vnc:size=640x480",
         VncLine + "5900: The bound address is already in use"},
        {"the last port named counts", Busy, "vnc", "VNC:port=7:size=640x480:port=8",
         VncLine + "8: The bound address is already in use"},
        {"the first entry of the plugin's name counts", Busy, "vnc", "xcb:port=1;vnc:port=2;vnc:port=3",
         VncLine + "2: The bound address is already in use"},
        {"a port past 16 bits", Busy, "vnc", "vnc:port=70000",
         VncLine + "4464: The bound address is already in use"},
        {"a port past the largest int", Busy, "vnc", "vnc:port=99999999999",
         VncLine + "0: The bound address is already in use"},
        {"a port without digits", Busy, "vnc", "vnc:port=x:display=port=9",
         VncLine + "9: The bound address is already in use"},
        {"only Vulkan surfaces",
         "vkkhrdisplay platform plugin only supports QWindow with surfaceType == VulkanSurface",
         "vkkhrdisplay", "vkkhrdisplay",
         R"(Qt's platform plugin "vkkhrdisplay" cannot show the window: it shows only Vulkan surfaces)"},
        {"no window from the plugin",
         R"(Failed to create platform window for QWidgetWindow(0x5581, name="TMainFrmWindow") with flags QFlags<Qt::WindowType>(Window))",
         "eglfs", "eglfs", R"(Qt's platform plugin "eglfs" could not make the window)"},
        {"the VNC plugin listening", "QVncServer created on port 5900", "vnc", "vnc", std::nullopt},
        {"another warning", "QStandardPaths: XDG_RUNTIME_DIR not set", "vnc", "vnc", std::nullopt},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row by its
    // What.
    for (const auto& Case : Cases)
        EXPECT_EQ(UnseenWindow(Case.Message, Case.Platform, Case.Setting), Case.Wanted) << Case.What;
}

} // namespace
