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

// Every member shares the answer; what differs is the frame around it, as
// its row of the catalog gives it.
const char* const members[] = {
    "even-digits-a", "even-digits-b", "even-digits-c", "even-digits-d",
    "even-digits-e", "even-digits-f", "even-digits-g", "even-digits-h",
};

std::vector<ProgramCase> even_digits_cases() {
    const std::pair<std::string, std::string> answers[] = {
        {"1234\n", "224"}, {"1000", "0"},    {"9999\n", "8888"}, {"1999", "888"},       {"1357", "246"}, {"1020", "20"},
        {"3141", "2040"},  {"2468", "2468"}, {"2000", "2000"},   {"  +5678 x", "4668"}, {"1010", "0"},
    };
    const char* rejections[] = {
        "999",    "10000", "0", "-1234", "", "abc", "-", "4294968296", "-4294967296", "99999999999999999999",
        "0x1234",  // a decimal read stops at the x: 0
    };
    std::vector<ProgramCase> cases;
    for (const char* member : members) {
        for (const auto& [input, answer] : answers) cases.push_back(answered(member, input, answer));
        for (const char* input : rejections) cases.push_back(rejected(member, input));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EvenDigits, ProgramTable, testing::ValuesIn(even_digits_cases()), case_name);

}  // namespace
