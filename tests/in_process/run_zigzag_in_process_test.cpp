// The run-or-zigzag answer that eight of the nine members share, over every
// five-digit number.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "digits/run_zigzag.hpp"

namespace {

// Worked out apart from the family's code: the steps between neighbouring
// digits as a string of signs.
std::int32_t expected_answer(std::int32_t n) {
    const std::string digits = std::to_string(n);
    std::string steps;
    std::int32_t sum = 0, product = 1;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        sum += digits[i] - '0';
        product *= digits[i] - '0';
        if (i > 0) steps += digits[i - 1] < digits[i] ? '+' : digits[i - 1] > digits[i] ? '-' : '=';
    }
    if (steps == "++++" || steps == "----") return sum;
    if (steps == "+-+-" || steps == "-+-+") return product;
    return n;
}

TEST(RunZigzag, AnswersEveryFiveDigitNumberByTheShapeOfItsDigits) {
    int wrong = 0;
    for (std::int32_t n = 10000; n <= 99999; ++n) {
        if (run_zigzag::answer(n) == expected_answer(n)) continue;
        if (++wrong <= 5) ADD_FAILURE() << n << " gives " << run_zigzag::answer(n);
    }
    EXPECT_EQ(wrong, 0);
}

// Five different digits in rising order cannot start with 0: C(9, 5) rising
// runs; falling, any five of the ten digits: C(10, 5).
TEST(RunZigzag, FindsEachRisingAndFallingRun) {
    int rising = 0, falling = 0;
    for (std::int32_t n = 10000; n <= 99999; ++n) {
        const run_zigzag::Pattern pattern = run_zigzag::pattern_of(run_zigzag::digits_of(n));
        rising += pattern == run_zigzag::Pattern::rising_run;
        falling += pattern == run_zigzag::Pattern::falling_run;
    }
    EXPECT_EQ(rising, 126);
    EXPECT_EQ(falling, 252);
}

TEST(RunZigzag, AnswersHundredThousandWithItself) {
    EXPECT_EQ(run_zigzag::answer(100000), 100000);
}

}  // namespace
