// The three-digit smallest-arrangement family, end to end.

#include "program_table.hpp"

namespace {

struct SmallestArrangementMember {
    const char* program;
    std::string prompt;
    std::string before, after;  // around the answer number
    std::string rejection;
    int answer_status, rejection_status;
    bool digit_by_digit = false;   // keeps a low 0
    bool only_if_ordered = false;  // silent for some repeated digits
};

const SmallestArrangementMember members[] = {
    {"smallest-arrangement-a", "Uneti pozitivan trocifren broj:\n",
     "Najmanji trocifren broj sacinjen od datih cifara je ", "\n", "-1\n", 0, 255, false, true},
    {"smallest-arrangement-b", "", "", "", "-1", 0, 0},
    {"smallest-arrangement-c", "", "", " \n", "-1 \n", 0, 0},
    {"smallest-arrangement-d", "Uneti trocifren pozitivan broj:\n", "", "\n", "-1\n", 0, 0},
    {"smallest-arrangement-e", "", "", "\n", "-1\n", 0, 1},
    {"smallest-arrangement-f", "", "", "", "-1", 0, 255},
    {"smallest-arrangement-g", "", "", "", "-1", 0, 255, true},
    {"smallest-arrangement-h", "", "", "", "-1", 0, 255},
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

const char* rejected[] = {
    "99",    "1000", "0", "-123", "-0", "2147483648", "-4294967296", "",
    "abc",    // no number: 0, also where n is set to 0 before the read
    "0x123",  // a decimal read stops at the x: 0
};

std::vector<ProgramCase> smallest_arrangement_cases() {
    std::vector<ProgramCase> cases;
    for (const SmallestArrangementMember& m : members) {
        for (const Answer& a : answers) {
            std::string output = m.prompt;
            if (!(m.only_if_ordered && a.repeated_out_of_order))
                output += m.before + (m.digit_by_digit ? a.digits : a.value) + m.after;
            cases.push_back({m.program, a.input, output, m.answer_status});
        }
        for (const char* input : rejected)
            cases.push_back({m.program, input, m.prompt + m.rejection, m.rejection_status});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallestArrangement, ProgramTable,
                         testing::ValuesIn(smallest_arrangement_cases()), case_name);

}  // namespace
