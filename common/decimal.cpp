#include "decimal.hpp"

#include <charconv>
#include <cstring>

namespace decimal {

namespace {

// "00" to "99", for the digits below the leading ones two at a time.
struct DigitPairs {
    char digits[200];
};
constexpr DigitPairs digit_pairs = [] {
    DigitPairs pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs.digits[2 * i] = static_cast<char>('0' + i / 10);
        pairs.digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Exactly eight digits, leading zeros included, for value < 10^8.
char* eight_digits(char* out, std::uint32_t value) {
    std::uint32_t high = value / 10000, low = value % 10000;
    std::memcpy(out, digit_pairs.digits + 2 * (high / 100), 2);
    std::memcpy(out + 2, digit_pairs.digits + 2 * (high % 100), 2);
    std::memcpy(out + 4, digit_pairs.digits + 2 * (low / 100), 2);
    std::memcpy(out + 6, digit_pairs.digits + 2 * (low % 100), 2);
    return out + 8;
}

}  // namespace

// std::to_chars on 32 bits for the leading digits, then whole groups of
// eight: the two halves of a group do not wait on each other, which makes
// a long number about a third faster than one 64-bit std::to_chars.
char* digits(char* out, std::uint64_t value) {
    constexpr std::uint64_t group = 100'000'000;
    char* end = out + max_length;
    if (value < group) return std::to_chars(out, end, static_cast<std::uint32_t>(value)).ptr;
    if (value < group * group) {
        out = std::to_chars(out, end, static_cast<std::uint32_t>(value / group)).ptr;
        return eight_digits(out, static_cast<std::uint32_t>(value % group));
    }
    out = std::to_chars(out, end, static_cast<std::uint32_t>(value / (group * group))).ptr;
    std::uint64_t rest = value % (group * group);
    out = eight_digits(out, static_cast<std::uint32_t>(rest / group));
    return eight_digits(out, static_cast<std::uint32_t>(rest % group));
}

}  // namespace decimal
