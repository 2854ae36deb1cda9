// Merging equal neighbours, against the rule it follows: a run of L equal
// digits keeps (L + 1) / 2 of them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "digits/digit_walk.hpp"

namespace {

// Builds the expected number from decimal text, one run at a time: 3322114455 has five runs of
// two, each keeping (2 + 1) / 2 = 1 digit, which gives 32145.
std::uint32_t merged_by_runs(std::uint32_t n) {
    const std::string digits = std::to_string(n);
    std::string kept;
    for (std::size_t begin = 0, end; begin < digits.size(); begin = end) {
        // The first different digit starts the next run; npos means this run reaches the end of
        // the text.
        end = digits.find_first_not_of(digits[begin], begin);
        if (end == std::string::npos) end = digits.size();
        kept.append((end - begin + 1) / 2, digits[begin]);
    }
    // The value fits 32 bits, since the text either stays as it was or loses digits.
    return static_cast<std::uint32_t>(std::stoul(kept));
}

TEST(DigitWalk, MergesEachRunOfEqualDigitsToHalfItsLengthRoundedUp) {
    for (std::uint32_t n = 0; n <= 200000; ++n) ASSERT_EQ(digit_walk::merged(n), merged_by_runs(n)) << n;
    for (std::uint32_t n : {1000000000u, 1111111111u, 2222222222u, 3000000003u, 3322114455u, 4000000000u, 4294967295u,
                            4294944444u, 4294900000u})
        EXPECT_EQ(digit_walk::merged(n), merged_by_runs(n)) << n;
}

}  // namespace
