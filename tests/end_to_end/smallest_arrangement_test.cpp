// The three-digit smallest-arrangement family, end to end.

#include "program_table.hpp"

namespace {

// The prompt, the frame of the answer, the rejection and the statuses come
// from each member's row of the catalog.
struct SmallestArrangementMember {
    const char* program;
    bool digit_by_digit = false;   // keeps a low 0
    bool only_if_ordered = false;  // silent for some repeated digits
};

const SmallestArrangementMember members[] = {
    {"smallest-arrangement-a", false, true},
    {"smallest-arrangement-b"},
    {"smallest-arrangement-c"},
    {"smallest-arrangement-d"},
    {"smallest-arrangement-e"},
    {"smallest-arrangement-f"},
    {"smallest-arrangement-g", true},
    {"smallest-arrangement-h"},
};

struct Answer {
    std::string input;
    std::string value;   // as a decimal number
    std::string digits;  // the three digits
    bool repeated_out_of_order = false;
};

const Answer answers[] = {
    // Every order of three different digits.
    {"321", "123", "123"},
    {"312", "123", "123"},
    {"231", "123", "123"},
    {"213", "123", "123"},
    {"132", "123", "123"},
    {"123\n", "123", "123"},
    {" \n +987 x", "789", "789"},
    // A low 0 disappears from the decimal number.
    {"100", "1", "001"},
    {"900", "9", "009"},
    {"102", "12", "012"},
    {"120", "12", "012"},
    {"201", "12", "012"},
    {"210", "12", "012"},
    // Repeated digits, answered by all only when no digit is higher than
    // the one to its left.
    {"555", "555", "555"},
    {"999", "999", "999"},
    {"990", "99", "099"},
    {"110", "11", "011"},
    {"211", "112", "112"},
    {"221", "122", "122"},
    {"909", "99", "099", true},
    {"101", "11", "011", true},
    {"122", "122", "122", true},
    {"131", "113", "113", true},
    {"113", "113", "113", true},
};

const char* rejections[] = {
    "99",    "1000", "0", "-123", "-0", "2147483648", "-4294967296", "",
    "abc",    // no number: 0, also where n is set to 0 before the read
    "0x123",  // a decimal read stops at the x: 0
};

std::vector<ProgramCase> smallest_arrangement_cases() {
    std::vector<ProgramCase> cases;
    for (const SmallestArrangementMember& m : members) {
        for (const Answer& a : answers) {
            ProgramCase c = answered(m.program, a.input, m.digit_by_digit ? a.digits : a.value);
            if (m.only_if_ordered && a.repeated_out_of_order) c.output = prompt_line(m.program);
            cases.push_back(c);
        }
        for (const char* input : rejections) cases.push_back(rejected(m.program, input));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallestArrangement, ProgramTable, testing::ValuesIn(smallest_arrangement_cases()), case_name);

}  // namespace
