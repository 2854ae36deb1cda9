// Shrinking a failing input to a small one that fails the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "shrink.hpp"

namespace {

using namespace check;

int first_number(const std::string& text) {
    std::size_t at = text.find_first_of("0123456789");
    if (at == std::string::npos) return -1;
    bool negative = at > 0 && text[at - 1] == '-';
    int value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(value * 10 + (text[at] - '0'), 1 << 30);
    return negative ? -value : value;
}

TEST(Shrink, ReachesTheBoundaryNumber) {
    auto accepts_10000 = [](const std::string& text) { return first_number(text) == 10000; };
    EXPECT_EQ(shrink("  +0010000 junk\r\n7 8\n", accepts_10000), "10000");
    auto from_row_40 = [](const std::string& text) { return first_number(text) >= 40; };
    EXPECT_EQ(shrink("\t57\n", from_row_40), "40");
    auto long_name = [](const std::string& text) { return text.find("aaaa") != std::string::npos; };
    EXPECT_EQ(shrink("2\nbaaaaaaaaaaa 5 5 5\nana 1 1\n", long_name), "aaaa");
}

// The integers a run of decimal reads takes from `text`, as a C program
// reads them: white space skipped, a sign, digits; the first thing that is
// not a number ends the reading.
std::vector<long> decimal_reads(const std::string& text) {
    std::vector<long> values;
    const char* at = text.c_str();
    for (char* end;; at = end) {
        long value = std::strtol(at, &end, 10);
        if (end == at) return values;
        values.push_back(value);
    }
}

TEST(Shrink, NeverJoinsTwoTokens) {
    // A joined form fails the same way here and is shorter: it must not be tried.
    auto then_negative = [](const std::string& text) {
        std::vector<long> values = decimal_reads(text);
        return values.size() >= 2 && values[1] < 0;
    };
    EXPECT_EQ(shrink("29 -39 -39 10", then_negative), "0 -1");
    auto number_then_letter = [](const std::string& text) {
        std::size_t letter = text.find_first_of("abcdefghijklmnopqrstuvwxyz");
        return letter != std::string::npos && text.find_first_of("0123456789") < letter;
    };
    EXPECT_EQ(shrink("2d 1x x", number_then_letter), "0 x");
    auto two_numbers = [](const std::string& text) { return decimal_reads(text).size() >= 2; };
    EXPECT_EQ(shrink("12abc 34", two_numbers), "0 0");
}

TEST(Shrink, KeepsAnInputNothingSmallerFails) {
    auto only_this = [](const std::string& text) { return text == "12 34"; };
    EXPECT_EQ(shrink("12 34", only_this), "12 34");
}

}  // namespace
