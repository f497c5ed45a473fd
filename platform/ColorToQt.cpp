#include "ColorToQt.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t SystemColorTag = 0xFF000000;

std::string Hex(std::uint32_t Value) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "0x%08X", static_cast<unsigned>(Value));
    return Text;
}

QPalette::ColorRole SystemRole(std::uint32_t Value) {
    switch (Value & 0xFF) {
    case static_cast<std::uint32_t>(clBtnFace) & 0xFF:
        return QPalette::Button;
    case static_cast<std::uint32_t>(clWindowText) & 0xFF:
        return QPalette::WindowText;
    }
    throw std::invalid_argument(Hex(Value) + " names none of the desktop's colours");
}

} // namespace

QColor ToQColor(TColor Color) {
    const auto Value = static_cast<std::uint32_t>(Color);
    switch (Value & 0xFF000000) {
    case 0:
        return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
    case SystemColorTag:
        return QGuiApplication::palette().color(SystemRole(Value));
    }
    throw std::invalid_argument(Hex(Value) + " is not a colour");
}
