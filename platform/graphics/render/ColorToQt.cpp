#include "graphics/render/ColorToQt.h"

#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t DesktopTag = 0xFF000000;

std::string Hex(std::uint32_t Value) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%08X", static_cast<unsigned>(Value));
    return Text;
}

} // namespace

std::optional<QPalette::ColorRole> DesktopRole(TColor Color) {
    const auto Value = static_cast<std::uint32_t>(Color);
    if ((Value & 0xFF000000) == 0)
        return std::nullopt;
    if (Color == clBtnFace)
        return QPalette::Button;
    if (Color == clWindowText)
        return QPalette::WindowText;
    if ((Value & 0xFF000000) == DesktopTag)
        throw std::invalid_argument(Hex(Value) + " names none of the desktop's colours");
    throw std::invalid_argument(Hex(Value) + " is not a colour");
}

QColor ToQColor(TColor Color) {
    if (const auto Role = DesktopRole(Color))
        return QGuiApplication::palette().color(*Role);
    return QColor::fromRgb(PlainRgb(static_cast<std::uint32_t>(Color)));
}
