#pragma once

// The smallest number formed from the three digits of a three-digit number:
// its digits in ascending order.

#include <cstdint>
#include <utility>

#include "road.hpp"

namespace smallest_arrangement {

struct Arrangement {
    std::int32_t low, middle, high;
    // As a decimal number a low 0 disappears: 102 gives 12.
    constexpr std::int32_t value() const { return low * 100 + middle * 10 + high; }
};

constexpr Arrangement ascending(std::int32_t n) {
    Arrangement digits{n / 100 % 10, n / 10 % 10, n % 10};
    if (digits.low > digits.middle) std::swap(digits.low, digits.middle);
    if (digits.middle > digits.high) std::swap(digits.middle, digits.high);
    if (digits.low > digits.middle) std::swap(digits.low, digits.middle);
    return digits;
}

constexpr std::int32_t smallest(std::int32_t n) {
    return ascending(n).value();
}

}  // namespace smallest_arrangement
