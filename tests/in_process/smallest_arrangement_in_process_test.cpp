// The ascending arrangement of three digits, over every three-digit number.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "digits/smallest_arrangement.hpp"

namespace {

TEST(SmallestArrangement, PutsTheDigitsOfEveryThreeDigitNumberInAscendingOrder) {
    for (std::int32_t n = 100; n <= 999; ++n) {
        std::string digits = std::to_string(n);
        std::sort(digits.begin(), digits.end());
        const smallest_arrangement::Arrangement a = smallest_arrangement::ascending(n);
        // Compared as text so that leading zeros count: 100 must give low 0, middle 0 and high 1,
        // or "001".
        const std::string arranged{char('0' + a.low), char('0' + a.middle), char('0' + a.high)};
        ASSERT_EQ(arranged, digits) << n;
        // As a number the leading zeros vanish, so for 100 the expected value is 1.
        ASSERT_EQ(smallest_arrangement::smallest(n), std::stoi(digits)) << n;
    }
}

}  // namespace
