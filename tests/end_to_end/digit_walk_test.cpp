// The digit walks, end to end.

#include "program_table.hpp"

namespace {

std::vector<ProgramCase> digit_walk_cases() {
    return {
        // The ones digit plus each digit paired with its left neighbour.
        {"digit-walk-a", "0", "0 \n", 0},
        {"digit-walk-a", "5", "10 \n", 0},
        {"digit-walk-a", "10", "11 \n", 0},
        {"digit-walk-a", "11", "3 \n", 0},
        {"digit-walk-a", "22", "6 \n", 0},
        {"digit-walk-a", "123\n", "39 \n", 0},
        {"digit-walk-a", "1000000000", "11 \n", 0},  // equal zeros add nothing
        {"digit-walk-a", "-1", "582 \n", 0},         // walked as 4294967295
        {"digit-walk-a", "4294967296", "582 \n", 0},

        // Equal neighbours merged from the ones side.
        {"digit-walk-b", "0", "0", 0},
        {"digit-walk-b", "11", "1", 0},
        {"digit-walk-b", "111", "11", 0},
        {"digit-walk-b", "1111", "11", 0},
        {"digit-walk-b", "2111", "211", 0},
        {"digit-walk-b", "11222", "122", 0},
        {"digit-walk-b", "1223", "123", 0},
        {"digit-walk-b", "11223", "123", 0},
        {"digit-walk-b", "100", "10", 0},
        {"digit-walk-b", "1001", "101", 0},
        {"digit-walk-b", "2147483647", "2147483647", 0},
        {"digit-walk-b", "3322114455", "32145", 0},
        // Above 2147483647 the number is written unsigned.
        {"digit-walk-b", "4294967295", "4294967295", 0},
        {"digit-walk-b", "-1", "4294967295", 0},
        {"digit-walk-b", "2147483648", "2147483648", 0},

        // The leading digit, of the 32 bits read as unsigned.
        {"digit-walk-c", "7", "7\n", 0},
        {"digit-walk-c", "123 \n\n  ", "1\n", 0},
        {"digit-walk-c", "2147483647", "2\n", 0},
        {"digit-walk-c", "-1", "4\n", 0},
        {"digit-walk-c", "-2147483648", "2\n", 0},
        {"digit-walk-c", "0", "0\n", 0},

        // brojCifara: one more than the divisions by 10 down to 1 or less.
        {"digit-walk-d", "5", "2", 0},
        {"digit-walk-d", "0", "2", 0},
        {"digit-walk-d", "-7", "2", 0},
        {"digit-walk-d", "-2147483648", "2", 0},
        {"digit-walk-d", "9", "2", 0},
        {"digit-walk-d", "10", "2", 0},
        {"digit-walk-d", "15", "2", 0},
        {"digit-walk-d", "19", "2", 0},
        {"digit-walk-d", "20", "3", 0},
        {"digit-walk-d", "25", "3", 0},
        {"digit-walk-d", "99", "3", 0},
        {"digit-walk-d", "100", "3", 0},
        {"digit-walk-d", "150", "3", 0},
        {"digit-walk-d", "199", "3", 0},
        {"digit-walk-d", "200", "4", 0},
        {"digit-walk-d", "250", "4", 0},
        {"digit-walk-d", "999", "4", 0},
        {"digit-walk-d", "1999", "4", 0},
        {"digit-walk-d", "2000", "5", 0},
        {"digit-walk-d", "1000000000", "10", 0},
        {"digit-walk-d", "2147483647", "11", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(DigitWalk, ProgramTable, testing::ValuesIn(digit_walk_cases()), case_name);

}  // namespace
