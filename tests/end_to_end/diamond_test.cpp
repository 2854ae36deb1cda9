// The diamond family, end to end.

#include <string>
#include <vector>

#include "program_table.hpp"

namespace {

using testing_support::from_dots;
using testing_support::run_program;

const char* const three_trimmed_rows =
    "··*\n"
    "·***\n"
    "*·*·*\n"
    "·***\n"
    "··*\n";

// Each row ends with its right edge.
const std::vector<Drawing> trimmed = {
    {"1", "*\n"},
    {"2",
     "·*\n"
     "***\n"
     "·*\n"},
    {"3", three_trimmed_rows},
    {"5",
     "····*\n"
     "···***\n"
     "··*·*·*\n"
     "·*··*··*\n"
     "*···*···*\n"
     "·*··*··*\n"
     "··*·*·*\n"
     "···***\n"
     "····*\n"},
};

// Every row 2n - 1 wide.
const std::vector<Drawing> padded = {
    {"1", "*\n"},
    {"2",
     "·*·\n"
     "***\n"
     "·*·\n"},
    {"3",
     "··*··\n"
     "·***·\n"
     "*·*·*\n"
     "·***·\n"
     "··*··\n"},
    {"5",
     "····*····\n"
     "···***···\n"
     "··*·*·*··\n"
     "·*··*··*·\n"
     "*···*···*\n"
     "·*··*··*·\n"
     "··*·*·*··\n"
     "···***···\n"
     "····*····\n"},
};

// Padded rows, each after its own newline.
const std::vector<Drawing> padded_after_newlines = {
    {"1",
     "\n"
     "*"},
    {"2",
     "\n"
     "·*·\n"
     "***\n"
     "·*·"},
    {"3",
     "\n"
     "··*··\n"
     "·***·\n"
     "*·*·*\n"
     "·***·\n"
     "··*··"},
    {"5",
     "\n"
     "····*····\n"
     "···***···\n"
     "··*·*·*··\n"
     "·*··*··*·\n"
     "*···*···*\n"
     "·*··*··*·\n"
     "··*·*·*··\n"
     "···***···\n"
     "····*····"},
};

// The upper half trimmed, then rows of t - 2 stars for t = 1 to n - 1, each
// row after its own newline; nothing for n of 0 or less.
const std::vector<Drawing> own_lower_half = {
    {"0", ""},
    {"-1", ""},
    {"-2147483648", ""},
    {"1",
     "\n"
     "*"},
    {"2",
     "\n"
     "·*\n"
     "***\n"},
    {"3",
     "\n"
     "··*\n"
     "·***\n"
     "*·*·*\n"
     "\n"},
    {"5",
     "\n"
     "····*\n"
     "···***\n"
     "··*·*·*\n"
     "·*··*··*\n"
     "*···*···*\n"
     "\n"
     "\n"
     "*\n"
     "**"},
};

// Only n = 1 and n = 2 draw.
const std::vector<Drawing> two_smallest = {
    {"1", "*"},
    {"2",
     "·*·\n"
     "***\n"
     "·*·\n"},
    {"3", ""},
    {"5", ""},
};

// The prefixed read: 010 is octal 8, 0x3 is 3, 09 is 0 with the 9 unread.
// n = 0 draws nothing, and a negative n goes on past the marker to draw nothing.
const std::vector<Drawing> prefixed_trimmed = {
    {"0x3", three_trimmed_rows},
    {"010",
     "·······*\n"
     "······***\n"
     "·····*·*·*\n"
     "····*··*··*\n"
     "···*···*···*\n"
     "··*····*····*\n"
     "·*·····*·····*\n"
     "*······*······*\n"
     "·*·····*·····*\n"
     "··*····*····*\n"
     "···*···*···*\n"
     "····*··*··*\n"
     "·····*·*·*\n"
     "······***\n"
     "·······*\n"},
    {"0", ""},
    {"09", ""},
    {"", ""},
    {"-1", "-1·\n"},
    {"-0x1", "-1·\n"},
    {"-2147483648", "-1·\n"},
};

// The prompt, the rejection and the statuses come from each member's row of
// the catalog. Those that stop at the marker reject 0, -1, the most negative
// n and input with no number; diamond-b's rejections are among its drawings.
struct DiamondMember {
    const char* program;
    std::vector<const std::vector<Drawing>*> drawings;
    bool stops_at_rejection = true;
};

const DiamondMember members[] = {
    {"diamond-a", {&trimmed}},      {"diamond-b", {&trimmed, &prefixed_trimmed}, false},
    {"diamond-c", {&padded}},       {"diamond-d", {&padded_after_newlines}},
    {"diamond-e", {&padded}},       {"diamond-f", {&own_lower_half}, false},
    {"diamond-g", {&two_smallest}},
};

std::vector<ProgramCase> diamond_cases() {
    std::vector<ProgramCase> cases;
    for (const DiamondMember& m : members) {
        for (const std::vector<Drawing>* drawings : m.drawings) {
            for (const Drawing& d : *drawings) cases.push_back(answered(m.program, d.input, from_dots(d.rows)));
        }
        if (!m.stops_at_rejection) continue;
        for (const char* input : {"0", "-1", "-2147483648", "x"}) cases.push_back(rejected(m.program, input));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Diamond, ProgramTable, testing::ValuesIn(diamond_cases()), case_name);

TEST(Diamond, OwnLowerHalfFollowsTheTrimmedUpperHalf) {
    for (int n = 1; n <= 30; ++n) {
        std::string input = std::to_string(n);
        std::string outline = run_program("diamond-a", input).output;
        // The upper n rows of the outline, each newline moved ahead of its row.
        std::string upper;
        std::size_t row = 0;
        for (int k = 1; k <= n; ++k) {
            std::size_t end = outline.find('\n', row);
            upper += '\n';
            upper.append(outline, row, end - row);
            row = end + 1;
        }
        EXPECT_EQ(run_program("diamond-f", input).output.substr(0, upper.size()), upper) << "n = " << n;
    }
}

// The largest n draws more than 2^62 characters; a reader that has seen
// enough closes the pipe and the program ends there.
TEST(Diamond, LargestDiamondEndsWhenItsReaderCloses) {
    for (const char* program : {"diamond-a", "diamond-c", "diamond-f"}) {
        auto run = run_program(program, "2147483647", {.output_limit = 1000});
        EXPECT_FALSE(run.timed_out) << program;
        EXPECT_TRUE(run.signaled) << program;
        EXPECT_EQ(run.status, 128 + SIGPIPE) << program;
        std::string top = program == std::string("diamond-f") ? "\n" : "";
        EXPECT_EQ(run.output, top + std::string(1000 - top.size(), ' ')) << program;
    }
}

}  // namespace
