#pragma once

// A five-digit number answered by the shape of its digits, left to right: a
// run gives the digit sum, a zigzag the digit product, anything else the
// number itself.

#include <array>
#include <cstddef>
#include <cstdint>

#include "road.hpp"

namespace run_zigzag {

// The ten-thousands digit first, the ones digit last.
using Digits = std::array<std::int32_t, 5>;

constexpr Digits digits_of(std::int32_t n) {
    Digits digits{};
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, n /= 10) *digit = n % 10;
    return digits;
}

constexpr std::int32_t sum(const Digits& digits) {
    std::int32_t total = 0;
    for (std::int32_t digit : digits) total += digit;
    return total;
}

// At most 9^5, so it cannot overflow.
constexpr std::int32_t product(const Digits& digits) {
    std::int32_t total = 1;
    for (std::int32_t digit : digits) total *= digit;
    return total;
}

enum class Pattern { rising_run, falling_run, up_down_zigzag, down_up_zigzag, none };

constexpr Pattern pattern_of(const Digits& d) {
    // Whether the step from digit i to digit i + 1 goes up or down; a level
    // step does neither, so equal neighbours fit no pattern.
    auto up = [&](std::size_t i) { return d[i] < d[i + 1]; };
    auto down = [&](std::size_t i) { return d[i] > d[i + 1]; };
    if (up(0) && up(1) && up(2) && up(3)) return Pattern::rising_run;
    if (down(0) && down(1) && down(2) && down(3)) return Pattern::falling_run;
    if (up(0) && down(1) && up(2) && down(3)) return Pattern::up_down_zigzag;
    if (down(0) && up(1) && down(2) && up(3)) return Pattern::down_up_zigzag;
    return Pattern::none;
}

constexpr std::int32_t answer(std::int32_t n) {
    const Digits digits = digits_of(n);
    switch (pattern_of(digits)) {
        case Pattern::rising_run:
        case Pattern::falling_run:
            return sum(digits);
        case Pattern::up_down_zigzag:
        case Pattern::down_up_zigzag:
            return product(digits);
        case Pattern::none:
            break;
    }
    return n;
}

}  // namespace run_zigzag
