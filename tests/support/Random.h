#pragma once

#include <random>
#include <type_traits>

// A number from Low to High, both included, drawn from Random: for one seed, the same numbers on every
// run. Number is int unless a range needs a wider one.
template <typename Number = int>
Number Between(std::mt19937& Random, std::type_identity_t<Number> Low, std::type_identity_t<Number> High) {
    return std::uniform_int_distribution<Number>(Low, High)(Random);
}
