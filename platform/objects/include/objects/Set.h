#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// A set of the values of a small enumeration (at most 32 of them).
template <typename E>
requires std::is_enum_v<E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> Members) {
        for (const E Member : Members)
            Include(Member);
    }

    constexpr bool Contains(E Member) const { return (FBits & Bit(Member)) != 0; }
    constexpr void Include(E Member) { FBits |= Bit(Member); }

    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint32_t Bit(E Member) { return std::uint32_t{1} << static_cast<unsigned>(Member); }

    std::uint32_t FBits{};
};
