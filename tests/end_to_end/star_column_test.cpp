// star-column, end to end.

#include <string>

#include "program_table.hpp"

namespace {

using testing_support::from_dots;

// Every pass ends with the same nine lines after its first.
const std::string last_nine_lines = from_dots(
    "*\n"
    "*\n"
    "*\n"
    "*·\n"
    "*·\n"
    "*·\n"
    "*·\n"
    "*·\n"
    "*·\n");

std::vector<ProgramCase> star_column_cases() {
    return {
        {"star-column", "1", "*\n" + last_nine_lines, 0},
        {"star-column", "2", from_dots("·*\n") + last_nine_lines, 0},
        {"star-column", "3", from_dots("··*\n") + last_nine_lines, 0},
        {"star-column", "5", from_dots("····*\n") + last_nine_lines, 0},
        // One pass only, however large n is.
        {"star-column", "6", from_dots("·····*\n") + last_nine_lines, 0},
        {"star-column", "8", from_dots("·······*\n") + last_nine_lines, 0},
        {"star-column", "0", "", 0},
        {"star-column", "-1", "", 0},
        {"star-column", "-2147483648", "", 0},
        {"star-column", "", "", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(StarColumn, ProgramTable, testing::ValuesIn(star_column_cases()),
                         case_name);

}  // namespace
