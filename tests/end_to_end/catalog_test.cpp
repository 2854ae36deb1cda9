// Every program against its row of the catalog: --help and --version, and its
// example run for real, so the catalog cannot drift from what the programs do.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "data_directory.hpp"
#include "example_run.hpp"
#include "run_program.hpp"
#include "visible.hpp"

namespace catalog {
// Failures name the row, not its bytes.
inline void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }
}  // namespace catalog

namespace {

using testing_support::run_program;
using testing_support::RunOptions;

// The catalog gives an answer's status and a rejection's; an example whose
// output ends with the rejection marker, in any of its forms, is a rejection.
int example_status(const catalog::Program& program) {
    std::string_view output = program.example_output;
    bool rejected = output.ends_with("-1") || output.ends_with("-1\n") || output.ends_with("-1 \n");
    return rejected && program.rejection_status != catalog::no_rejection ? program.rejection_status
                                                                          : program.status;
}

// An input each family answers and one it rejects (empty where it never
// rejects), every member alike.
struct FamilyInputs {
    std::string_view family;
    std::string_view accepted;
    std::string_view rejected;
};

const FamilyInputs family_inputs[] = {
    {catalog::family::greeting, "", ""},
    {catalog::family::even_digits, "1234", "999"},
    {catalog::family::run_zigzag, "12345", "9999"},
    {catalog::family::smallest_arrangement, "123", "99"},
    {catalog::family::digit_walk, "123", ""},
    {catalog::family::star_tree, "3", "-1"},
    {catalog::family::striped_triangle, "3", "0"},
    {catalog::family::diamond, "3", "-1"},
    {catalog::family::star_column, "3", ""},
    {catalog::family::sequence, "5 2", "3 5"},
};

bool ends_with_rejection(std::string_view output) {
    return output.ends_with("-1") || output.ends_with("-1\n") || output.ends_with("-1 \n");
}

class Catalog : public testing::TestWithParam<catalog::Program> {};

// --help's example for a few programs as a reader sees it, written out by
// hand: the marks, the line breaks and the indent.
const std::map<std::string_view, std::string_view> help_examples = {
    {"even-digits-c",
     "Example input    1357\n"
     "Output           Unesi\u00b7cetvorocifren\u00b7broj\u23ce\n"
     "                 Dobijeni\u00b7broj\u00b7je\u00b7246\u23ce\n"},
    {"star-tree-b",
     "Example input    3\n"
     "Output           \u00b7\u00b7*\u23ce\n"
     "                 \u00b7*A*\u23ce\n"
     "                 *A*A*\u23ce\n"},
    {"grade-report",
     "Example file     3\u23ce\n"
     "                 prvi\u00b75\u00b75\u00b75\u00b75\u00b75\u00b74\u00b74\u00b74\u00b74\u23ce\n"
     "                 drugi\u00b75\u00b75\u00b75\u00b75\u00b75\u00b75\u00b75\u00b75\u00b71\u23ce\n"
     "                 treci\u00b75\u00b75\u00b75\u00b75\u00b74\u00b74\u00b74\u00b74\u00b74\u23ce\n"
     "Output           prvi\u00b7odlican\u00b7\u23ce\n"
     "                 drugi\u00b7\u00b7nedovoljan\u00b7\u23ce\n"},
};

// Help's example output is what the program writes when it runs its
// example input, shown with the marks; for the programs above, literally.
TEST_P(Catalog, HelpShowsWhatTheExampleWrites) {
    const catalog::Program& program = GetParam();
    testing_support::RunResult example = testing_support::run_example(program);
    ASSERT_EQ(example.error, "");

    RunOptions options;
    options.arguments = {"--help"};
    testing_support::RunResult help = run_program(program.name, "", options);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.error, "");
    EXPECT_EQ(help.output.rfind(std::string(program.name) + " - ", 0), 0u) << help.output;
    std::string shown = "\nOutput           ";
    visible::write(example.output, [&](std::string_view piece) { shown += piece; }, true,
                   "                 ");
    shown += "\n";
    EXPECT_NE(help.output.find(shown), std::string::npos) << shown << "\nin:\n" << help.output;
    if (auto literal = help_examples.find(program.name); literal != help_examples.end()) {
        EXPECT_NE(help.output.find(literal->second), std::string::npos) << help.output;
    }
}

TEST_P(Catalog, VersionIsTheSuitesVersion) {
    RunOptions options;
    options.arguments = {"--version"};
    testing_support::RunResult run = run_program(GetParam().name, "", options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, std::string(GetParam().name) + " (console suite) " +
                              std::string(catalog::suite_version) + "\n");
}

TEST_P(Catalog, ExampleWritesItsOutputAndStatus) {
    const catalog::Program& program = GetParam();
    testing_support::DataDirectory directory;
    RunOptions options;
    options.working_directory = directory.path();
    std::string_view input = program.example_input;
    if (program.input == catalog::Input::data_file) {
        ASSERT_TRUE(directory.write_data(std::string(program.example_input)));
        input = "";
    }
    testing_support::RunResult run = run_program(program.name, input, options);
    EXPECT_EQ(run.output, program.example_output);
    if (example_status(program) != catalog::not_significant) EXPECT_EQ(run.status, example_status(program));
    EXPECT_EQ(run.error, "");
}

// The statuses the catalog gives, answering and rejecting, are the ones the
// program ends with; a status that is not significant is not looked at.
TEST_P(Catalog, AnswersAndRejectsWithItsStatuses) {
    const catalog::Program& program = GetParam();
    std::string_view accepted = program.example_input, rejected;
    if (program.name == "grid-a") accepted = "2 3\n1 2 3\n4 5 6\n2 2", rejected = "1 1\n5\n2 1";
    if (program.name == "grid-b") accepted = "3 2\n1 2 3\n4 5 6", rejected = "-1 2";
    for (const FamilyInputs& inputs : family_inputs)
        if (inputs.family == program.family) accepted = inputs.accepted, rejected = inputs.rejected;
    if (program.input == catalog::Input::data_file) GTEST_SKIP() << "never rejects; its example is run above";

    testing_support::RunResult answer = run_program(program.name, accepted);
    EXPECT_FALSE(ends_with_rejection(answer.output)) << accepted;
    if (program.status != catalog::not_significant) EXPECT_EQ(answer.status, program.status) << accepted;

    if (program.rejection_status == catalog::no_rejection) return;
    ASSERT_FALSE(rejected.empty()) << "no rejected input for this family";
    testing_support::RunResult rejection = run_program(program.name, rejected);
    // The grids reject by their status alone, writing nothing.
    EXPECT_TRUE(program.input == catalog::Input::table || program.input == catalog::Input::table_then_block
                    ? rejection.output.empty()
                    : ends_with_rejection(rejection.output))
        << rejected << ": " << rejection.output;
    if (program.rejection_status != catalog::not_significant)
        EXPECT_EQ(rejection.status, program.rejection_status) << rejected;
}

INSTANTIATE_TEST_SUITE_P(Programs, Catalog, testing::ValuesIn(catalog::programs),
                         [](const testing::TestParamInfo<catalog::Program>& info) {
                             std::string name(info.param.name);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(CatalogRows, AreTheProgramsTheBuildMakes) {
    std::vector<std::string> rows;
    for (const catalog::Program& program : catalog::programs) rows.emplace_back(program.name);
    std::vector<std::string> built = testing_support::all_programs();
    std::sort(rows.begin(), rows.end());
    std::sort(built.begin(), built.end());
    EXPECT_EQ(rows, built);
}

}  // namespace
