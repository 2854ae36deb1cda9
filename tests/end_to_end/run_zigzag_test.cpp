// The five-digit run-or-zigzag family, end to end.

#include <optional>

#include "program_table.hpp"

namespace {

// The prompt, the frame of the answer, the rejection and the statuses come
// from each member's row of the catalog.
struct RunZigzagMember {
    const char* program;
    bool prefixed = false;        // reads 0x.. as hexadecimal and 0.. as octal
    bool from_the_right = false;  // lets some equal neighbours pass
    bool accepts_100000 = false;
};

const RunZigzagMember members[] = {
    {"run-zigzag-a", false, true},
    {"run-zigzag-b"},
    {"run-zigzag-c"},
    {"run-zigzag-d"},
    {"run-zigzag-e", true},
    {"run-zigzag-f"},
    {"run-zigzag-g"},
    {"run-zigzag-h", false, false, true},
    {"run-zigzag-i"},
};

// An input and what each kind of member answers; nullopt: rejected.
struct Answer {
    std::string input;
    std::optional<std::string> answer;
    std::optional<std::string> prefixed = answer;
    std::optional<std::string> from_the_right = answer;
    std::optional<std::string> accepting_100000 = answer;
};

const Answer answers[] = {
    // Runs give the digit sum.
    {"13579", "25"},
    {"97531", "25"},
    {"54321", "15"},
    {"43210", "10"},
    {" \n +45678 x", "30"},
    // Zigzags give the digit product, 0 when a digit is 0.
    {"13243\n", "72"},
    {"31425", "120"},
    {"21212", "8"},
    {"12121", "4"},
    {"10101", "0"},
    {"97979", "35721"},
    // Neither: the number itself.
    {"10000", "10000"},
    {"99999", "99999"},
    {"12234", "12234"},
    {"97533", "97533"},
    {"13245", "13245"},
    // Equal neighbours that only the right-to-left decision lets pass.
    {"12344", "12344", "12344", "14"},
    {"13221", "13221", "13221", "12"},
    {"31223", "31223", "31223", "36"},
    {"31222", "31222", "31222", "24"},
    // The edges of the accepted range.
    {"9999", std::nullopt},
    {"100000", std::nullopt, std::nullopt, std::nullopt, "100000"},
    {"100001", std::nullopt},
    {"0", std::nullopt},
    {"-12345", std::nullopt},
    {"2147483648", std::nullopt},  // saturates to 2147483647
    {"-4294967296", std::nullopt},
    {"", std::nullopt},
    {"abc", std::nullopt},
    {"-", std::nullopt},
    // Prefixes: hexadecimal 10000, octal 13243 (a zigzag) and octal 5349.
    {"0x2710", std::nullopt, "10000"},
    {"0X2710", std::nullopt, "10000"},
    {"031673", "31673", "72"},
    {"012345", "15", std::nullopt},
};

std::vector<ProgramCase> run_zigzag_cases() {
    std::vector<ProgramCase> cases;
    for (const RunZigzagMember& m : members) {
        for (const Answer& a : answers) {
            const std::optional<std::string>& answer = m.prefixed         ? a.prefixed
                                                       : m.from_the_right ? a.from_the_right
                                                       : m.accepts_100000 ? a.accepting_100000
                                                                          : a.answer;
            cases.push_back(answer ? answered(m.program, a.input, *answer) : rejected(m.program, a.input));
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RunZigzag, ProgramTable, testing::ValuesIn(run_zigzag_cases()), case_name);

}  // namespace
