#pragma once

// Integers in decimal, as "%d" and "%u" write them, several times faster
// than printf.

#include <cstddef>
#include <cstdint>

namespace decimal {

// The most characters a 64-bit value takes, sign included.
inline constexpr std::size_t max_length = 20;

// Writes the digits of `value` at `out` and returns the end.
char* digits(char* out, std::uint64_t value);

// A minus sign for a negative value, then its digits.
inline char* signed_digits(char* out, std::int64_t value) {
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    return digits(out, magnitude);
}

}  // namespace decimal
