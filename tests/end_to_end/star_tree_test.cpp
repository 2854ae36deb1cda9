// The star-tree family, end to end.

#include <csignal>
#include <string>
#include <vector>

#include "program_table.hpp"
#include "terminal.hpp"

namespace {

using testing_support::from_dots;
using testing_support::run_program;
using testing_support::Terminal;

const std::vector<Drawing> plain_trees = {
    {"1", "*\n"},
    {"2",
     "·*\n"
     "*A*\n"},
    {"3",
     "··*\n"
     "·*A*\n"
     "*A*A*\n"},
    {"5",
     "····*\n"
     "···*A*\n"
     "··*A*A*\n"
     "·*A*A*A*\n"
     "*A*A*A*A*\n"},
    {"+3x",
     "··*\n"
     "·*A*\n"
     "*A*A*\n"},
};

// One space more before every row.
const std::vector<Drawing> wide_trees = {
    {"1", "·*\n"},
    {"2",
     "··*\n"
     "·*A*\n"},
    {"3",
     "···*\n"
     "··*A*\n"
     "·*A*A*\n"},
    {"5",
     "·····*\n"
     "····*A*\n"
     "···*A*A*\n"
     "··*A*A*A*\n"
     "·*A*A*A*A*\n"},
};

// The wide tree with every row filled out to 2n characters.
const std::vector<Drawing> full_width_trees = {
    {"1", "·*\n"},
    {"2",
     "··*·\n"
     "·*A*\n"},
    {"3",
     "···*··\n"
     "··*A*·\n"
     "·*A*A*\n"},
    {"4",
     "····*···\n"
     "···*A*··\n"
     "··*A*A*·\n"
     "·*A*A*A*\n"},
    {"5",
     "·····*····\n"
     "····*A*···\n"
     "···*A*A*··\n"
     "··*A*A*A*·\n"
     "·*A*A*A*A*\n"},
};

// n - 1 copies of the bottom row of an n-row tree, n - 2 spaces in.
const std::vector<Drawing> alike_rows = {
    {"0", ""},
    {"", ""},  // no number: n stays 0
    {"1", ""},
    {"2", "*A*\n"},
    {"3",
     "·*A*A*\n"
     "·*A*A*\n"},
    {"4",
     "··*A*A*A*\n"
     "··*A*A*A*\n"
     "··*A*A*A*\n"},
    {"5",
     "···*A*A*A*A*\n"
     "···*A*A*A*A*\n"
     "···*A*A*A*A*\n"
     "···*A*A*A*A*\n"},
};

// Rows of pairs "*A".
const std::vector<Drawing> pair_trees = {
    {"1", "*A\n"},
    {"2",
     "·*A\n"
     "*A*A\n"},
    {"3",
     "··*A\n"
     "·*A*A\n"
     "*A*A*A\n"},
    {"5",
     "····*A\n"
     "···*A*A\n"
     "··*A*A*A\n"
     "·*A*A*A*A\n"
     "*A*A*A*A*A\n"},
};

// The prompt, the rejection and the statuses come from each member's row of
// the catalog.
struct TreeMember {
    const char* program;
    const std::vector<Drawing>& drawings;
    std::vector<std::string> rejections;
};

const std::vector<std::string> not_positive = {"0", "-1", "-2147483648", ""};

const TreeMember members[] = {
    {"star-tree-a", full_width_trees, not_positive},
    {"star-tree-b", plain_trees, not_positive},
    {"star-tree-c", plain_trees, not_positive},
    {"star-tree-d", plain_trees, not_positive},
    // A negative n goes on past the marker and draws no row.
    {"star-tree-e", alike_rows, {"-1", "-2147483648"}},
    {"star-tree-f", wide_trees, not_positive},
    {"star-tree-g", pair_trees, not_positive},
};

std::vector<ProgramCase> star_tree_cases() {
    std::vector<ProgramCase> cases;
    for (const TreeMember& m : members) {
        for (const Drawing& d : m.drawings) cases.push_back(answered(m.program, d.input, from_dots(d.rows)));
        for (const std::string& input : m.rejections) cases.push_back(rejected(m.program, input));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(StarTree, ProgramTable, testing::ValuesIn(star_tree_cases()), case_name);

// Every line without the spaces that end it.
std::string without_trailing_spaces(std::string text) {
    for (std::size_t at; (at = text.find(" \n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

TEST(StarTree, FullWidthRowsAreTheWideTreePaddedTo2n) {
    for (int n = 1; n <= 30; ++n) {
        std::string full = run_program("star-tree-a", std::to_string(n)).output;
        EXPECT_EQ(full.size(), static_cast<std::size_t>(n * (2 * n + 1))) << "n = " << n;
        EXPECT_EQ(without_trailing_spaces(full), run_program("star-tree-f", std::to_string(n)).output) << "n = " << n;
    }
}

// The largest n draws a tree of more than 2^62 characters; a reader that has
// seen enough closes the pipe and the program ends there.
TEST(StarTree, LargestTreeEndsWhenItsReaderCloses) {
    for (const char* program : {"star-tree-b", "star-tree-e"}) {
        auto run = run_program(program, "2147483647", {.output_limit = 1000});
        EXPECT_FALSE(run.timed_out) << program;
        EXPECT_TRUE(run.signaled) << program;
        EXPECT_EQ(run.status, 128 + SIGPIPE) << program;
        EXPECT_EQ(run.output, std::string(1000, ' ')) << program;
    }
}

// The two picture programs that prompt (star-tree-c and diamond-d).
TEST(PictureTerminal, PromptIsOnScreenBeforeAnyInput) {
    struct Prompted {
        const char* program;
        std::string prompt, keys, picture;
    };
    const Prompted prompted[] = {
        {"star-tree-c", "Unesi broj redova jelkice\r\n", "2\n", " *\r\n*A*\r\n"},
        {"diamond-d", "Unesite broj n>0 \r\n", "2\n", "\r\n * \r\n***\r\n * "},
    };
    for (const Prompted& p : prompted) {
        Terminal terminal(testing_support::program_path(p.program));
        EXPECT_EQ(terminal.screen_until(p.prompt), p.prompt) << p.program;
        ASSERT_TRUE(terminal.type(p.keys));
        EXPECT_EQ(terminal.screen_until("2\r\n" + p.picture), p.prompt + "2\r\n" + p.picture) << p.program;
    }
}

}  // namespace
