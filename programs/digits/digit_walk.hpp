#pragma once

// Walks over the decimal digits of an unsigned 32-bit number, ones digit
// first, each forming one number.

#include <cstdint>

namespace digit_walk {

// The ones digit, plus for every digit the two-digit number it forms with its
// left neighbour (0 past the leading digit); equal neighbours count as one
// digit. At most ten terms below 100, so the sum stays below 1000.
constexpr std::uint32_t neighbour_pair_sum(std::uint32_t n) {
    std::uint32_t sum = n % 10;
    for (; n != 0; n /= 10) {
        const std::uint32_t digit = n % 10;
        const std::uint32_t left = n / 10 % 10;
        sum += digit == left ? digit : 10 * left + digit;
    }
    return sum;
}

// From the ones side up, a digit equal to its left neighbour swallows it, so
// a run of L equal digits keeps (L + 1) / 2 of them. The result never
// exceeds n, so it is exact in 32 unsigned bits.
constexpr std::uint32_t merged(std::uint32_t n) {
    std::uint32_t result = 0;
    for (std::uint32_t place = 1; n != 0; place *= 10) {
        const std::uint32_t digit = n % 10;
        n /= 10;
        if (n % 10 == digit) n /= 10;
        result += digit * place;
    }
    return result;
}

// 0 for 0, which has no digits to take.
constexpr std::uint32_t leading_digit(std::uint32_t n) {
    while (n >= 10) n /= 10;
    return n;
}

}  // namespace digit_walk
