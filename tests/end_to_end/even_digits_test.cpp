// greeting and the even-digit family, end to end.

#include "program_table.hpp"

namespace {

std::vector<ProgramCase> greeting_cases() {
    return {
        {"greeting", "", "cao cao", 0},
        {"greeting", "1234\n", "cao cao", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(Greeting, ProgramTable, testing::ValuesIn(greeting_cases()), case_name);

// Every member shares the answer; what differs is the frame around it.
struct EvenDigitsMember {
    const char* program;
    std::string prompt;
    std::string before, after;  // around the answer number
    std::string rejection;
    int answer_status, rejection_status;
};

const EvenDigitsMember members[] = {
    {"even-digits-a", "", "", "\n", "-1\n", 0, 1},
    {"even-digits-b", "", "", "\n", "-1\n", 0, 255},
    {"even-digits-c", "Unesi cetvorocifren broj\n", "Dobijeni broj je ", "\n", "-1\n", 0, 0},
    {"even-digits-d", "", "", "\n", "-1\n", 0, 1},
    {"even-digits-e", "", "", " \n", "-1 \n", 0, 0},
    {"even-digits-f", "", "", "\n", "-1\n", 0, 0},
    {"even-digits-g", "", "", "\n", "-1\n", 0, 1},
    {"even-digits-h", "", "", "\n", "-1\n", 0, 0},
};

std::vector<ProgramCase> even_digits_cases() {
    const std::pair<std::string, std::string> answered[] = {
        {"1234\n", "224"}, {"1000", "0"},         {"9999\n", "8888"}, {"1999", "888"},
        {"1357", "246"},   {"1020", "20"},        {"3141", "2040"},   {"2468", "2468"},
        {"2000", "2000"},  {"  +5678 x", "4668"}, {"1010", "0"},
    };
    const char* rejected[] = {
        "999",    "10000", "0",          "-1234",       "",
        "abc",    "-",     "4294968296", "-4294967296", "99999999999999999999",
        "0x1234",  // a decimal read stops at the x: 0
    };
    std::vector<ProgramCase> cases;
    for (const EvenDigitsMember& m : members) {
        for (const auto& [input, answer] : answered) {
            cases.push_back(
                {m.program, input, m.prompt + m.before + answer + m.after, m.answer_status});
        }
        for (const char* input : rejected)
            cases.push_back({m.program, input, m.prompt + m.rejection, m.rejection_status});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EvenDigits, ProgramTable, testing::ValuesIn(even_digits_cases()),
                         case_name);

}  // namespace
