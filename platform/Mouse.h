#pragma once

#include <cstdint>
#include <initializer_list>

// The mouse button that a press or release concerns.
enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbExtra1, mbExtra2 };

// The keys and mouse buttons held during a mouse event; ssDouble marks the second press of a double click.
enum class TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateFlag> Flags) {
        for (const TShiftStateFlag Flag : Flags)
            Include(Flag);
    }

    constexpr bool Contains(TShiftStateFlag Flag) const { return (FBits & Bit(Flag)) != 0; }
    constexpr void Include(TShiftStateFlag Flag) { FBits |= Bit(Flag); }

    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    static constexpr std::uint8_t Bit(TShiftStateFlag Flag) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(Flag));
    }

    std::uint8_t FBits{};
};
