// The striped-triangle family, end to end.

#include <string>
#include <vector>

#include "program_table.hpp"

namespace {

using testing_support::from_dots;
using testing_support::run_program;

const char* const eight_trimmed_rows =
    "*-*-*-*-*-*-*-*\n"
    "·*-*-*-*-*-*-*\n"
    "··*-*-*-*-*-*\n"
    "···*-*-*-*-*\n"
    "····*-*-*-*\n"
    "·····*-*-*\n"
    "······*-*\n"
    "·······*\n";

// Each row ends with its last star.
const std::vector<Drawing> trimmed = {
    {"1", "*\n"},
    {"2",
     "*-*\n"
     "·*\n"},
    {"3",
     "*-*-*\n"
     "·*-*\n"
     "··*\n"},
    {"5",
     "*-*-*-*-*\n"
     "·*-*-*-*\n"
     "··*-*-*\n"
     "···*-*\n"
     "····*\n"},
    {"8", eight_trimmed_rows},
};

// Every row as wide as the top row.
const std::vector<Drawing> full_width = {
    {"1", "*\n"},
    {"2",
     "*-*\n"
     "·*·\n"},
    {"3",
     "*-*-*\n"
     "·*-*·\n"
     "··*··\n"},
    {"5",
     "*-*-*-*-*\n"
     "·*-*-*-*·\n"
     "··*-*-*··\n"
     "···*-*···\n"
     "····*····\n"},
};

// Every row ends with a space after its last star.
const std::vector<Drawing> spaced_ends = {
    {"1", "*·\n"},
    {"2",
     "*-*·\n"
     "·*·\n"},
    {"3",
     "*-*-*·\n"
     "·*-*·\n"
     "··*·\n"},
    {"5",
     "*-*-*-*-*·\n"
     "·*-*-*-*·\n"
     "··*-*-*·\n"
     "···*-*·\n"
     "····*·\n"},
};

// One line of n pieces "*-", no newline; nothing for n of 0 or less.
const std::vector<Drawing> single_line = {
    {"0", ""},       {"", ""},   {"1", "*-"},         {"2", "*-*-"},
    {"3", "*-*-*-"}, {"-1", ""}, {"-2147483648", ""}, {"5", "*-*-*-*-*-"},
};

// The rejection and the statuses come from each member's row of the catalog;
// each rejects 0, -1, the most negative n and input with no number.
struct TriangleMember {
    const char* program;
    const std::vector<Drawing>& drawings;
};

const TriangleMember members[] = {
    {"striped-triangle-a", full_width}, {"striped-triangle-b", spaced_ends}, {"striped-triangle-c", trimmed},
    {"striped-triangle-d", trimmed},    {"striped-triangle-e", trimmed},
};

std::vector<ProgramCase> striped_triangle_cases() {
    std::vector<ProgramCase> cases;
    for (const TriangleMember& m : members) {
        for (const Drawing& d : m.drawings) cases.push_back(answered(m.program, d.input, from_dots(d.rows)));
        for (const char* input : {"0", "-1", "-2147483648", "x"}) cases.push_back(rejected(m.program, input));
    }
    for (const Drawing& d : single_line) cases.push_back({"striped-triangle-f", d.input, d.rows, 0});
    // The prefixed read: 010 is octal 8, and 09 is 0 with the 9 left unread.
    cases.push_back({"striped-triangle-d", "010", from_dots(eight_trimmed_rows), 0});
    cases.push_back({"striped-triangle-d", "0x3", from_dots(trimmed[2].rows), 0});
    cases.push_back({"striped-triangle-d", "09", "-1\n", 255});
    cases.push_back({"striped-triangle-c", "0x3", "-1", 255});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StripedTriangle, ProgramTable, testing::ValuesIn(striped_triangle_cases()), case_name);

// Every line without the spaces that end it.
std::string without_trailing_spaces(std::string text) {
    for (std::size_t at; (at = text.find(" \n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(StripedTriangle, PaddedMembersDrawTheTrimmedTriangle) {
    for (int n = 1; n <= 30; ++n) {
        std::string input = std::to_string(n);
        std::string trimmed_rows = run_program("striped-triangle-c", input).output;
        std::string full = run_program("striped-triangle-a", input).output;
        EXPECT_EQ(full.size(), static_cast<std::size_t>(n * 2 * n)) << "n = " << n;
        EXPECT_EQ(without_trailing_spaces(full), trimmed_rows) << "n = " << n;
        std::string spaced = run_program("striped-triangle-b", input).output;
        EXPECT_EQ(spaced.size(), trimmed_rows.size() + n) << "n = " << n;
        EXPECT_EQ(without_trailing_spaces(spaced), trimmed_rows) << "n = " << n;
    }
}

// The largest n draws more than 2^62 characters; a reader that has seen
// enough closes the pipe and the program ends there.
TEST(StripedTriangle, LargestTriangleEndsWhenItsReaderCloses) {
    std::string top_row_start;
    for (int i = 0; i < 500; ++i) top_row_start += "*-";
    for (const char* program : {"striped-triangle-a", "striped-triangle-c", "striped-triangle-f"}) {
        auto run = run_program(program, "2147483647", {.output_limit = 1000});
        EXPECT_FALSE(run.timed_out) << program;
        EXPECT_TRUE(run.signaled) << program;
        EXPECT_EQ(run.status, 128 + SIGPIPE) << program;
        EXPECT_EQ(run.output, top_row_start) << program;
    }
}

}  // namespace
