// Every program against its row of the catalog: --help and --version, and its
// example run for real, so the catalog cannot drift from what the programs do.

#include "catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "data_directory.hpp"
#include "example_run.hpp"
#include "program_table.hpp"
#include "run_program.hpp"
#include "visible.hpp"

namespace catalog {
// Failures name the row, not its bytes.
inline void PrintTo(const Program& program, std::ostream* os) {
    *os << program.name;
}
}  // namespace catalog

namespace {

using testing_support::run_program;
using testing_support::RunOptions;

// The catalog gives an answer's status and a rejection's; an example whose
// output ends with the rejection marker, in any of its forms, is a rejection.
int example_status(const catalog::Program& program) {
    std::string_view output = program.example_output;
    bool rejected = output.ends_with("-1") || output.ends_with("-1\n") || output.ends_with("-1 \n");
    return rejected && program.rejection_status != catalog::no_rejection ? program.rejection_status : program.status;
}

// Rejected inputs of the rows whose test is not on one number's range.
const std::map<std::string_view, std::string_view> rejected_beyond_a_range = {
    {"grid-a", "1 1\n5\n2 1"},  // a block larger than the table
    {"grid-b", "-1 2"},         // a negative column count
    {"sequence-a", "3 5"},      // k above n
};

// A row's range as inputs: each end it accepts, and the number just past
// each end that it rejects, where that end is not the end of the integers.
struct RangeInputs {
    std::vector<std::string> accepted, rejected;
};

RangeInputs range_inputs(const catalog::Range& range) {
    constexpr catalog::Range integers{};
    RangeInputs inputs;
    if (range.lowest != integers.lowest) {
        inputs.accepted.push_back(std::to_string(range.lowest));
        inputs.rejected.push_back(std::to_string(std::int64_t{range.lowest} - 1));
    }
    if (range.highest != integers.highest) {
        inputs.accepted.push_back(std::to_string(range.highest));
        inputs.rejected.push_back(std::to_string(std::int64_t{range.highest} + 1));
    }
    return inputs;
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
    visible::write(
        example.output, [&](std::string_view piece) { shown += piece; }, true, "                 ");
    shown += "\n";
    EXPECT_NE(help.output.find(shown), std::string::npos) << shown << "\nin:\n" << help.output;
    if (auto literal = help_examples.find(program.name); literal != help_examples.end()) {
        EXPECT_NE(help.output.find(literal->second), std::string::npos) << help.output;
    }
}

// What help says of how a program reads, prompts and rejects, for one
// program of each kind, as a learner who writes it from its help reads it.
const std::map<std::string_view, std::vector<std::string>> help_reading = {
    {"even-digits-e",
     {"Read as          each integer as scanf(\"%d\") reads it",
      "Rejects          a number outside 1000 to 9999: -1\u00b7\u23ce, then it stops with status 0\n"}},
    {"even-digits-c",
     {"Prompt           Unesi\u00b7cetvorocifren\u00b7broj\u23ce, before it reads\n",
      "Rejects          a number outside 1000 to 9999: -1\u23ce, then it stops (its status not significant)\n"}},
    {"run-zigzag-e", {"Read as          each integer as scanf(\"%i\") reads it"}},
    {"digit-walk-c", {"Read as          each integer as scanf(\"%d \\n\") reads it"}},
    {"sequence-a", {"Rejects          input it does not accept: -1\u23ce, then it goes on with the number as read\n"}},
    {"grid-a", {"Rejects          input it does not accept: nothing written, and it stops with status 255\n"}},
    {"smallest-arrangement-b", {"; no integer at all reads as 0\n"}},
};

TEST(Help, SaysHowItReadsAndWhatItWritesOnARejection) {
    for (const auto& [name, lines] : help_reading) {
        RunOptions options;
        options.arguments = {"--help"};
        testing_support::RunResult help = run_program(name, "", options);
        for (const std::string& line : lines) EXPECT_NE(help.output.find(line), std::string::npos) << help.output;
    }
}

TEST_P(Catalog, VersionIsTheSuitesVersion) {
    RunOptions options;
    options.arguments = {"--version"};
    testing_support::RunResult run = run_program(GetParam().name, "", options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              std::string(GetParam().name) + " (console suite) " + std::string(catalog::suite_version) + "\n");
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
    if (example_status(program) != catalog::not_significant) {
        EXPECT_EQ(run.status, example_status(program));
    }
    EXPECT_EQ(run.error, "");
}

// Each program answers the ends of its row's range and rejects the numbers
// just past them, with the row's prompt, rejection form and statuses; a
// status that is not significant is not looked at. A row without a range
// answers its example.
TEST_P(Catalog, AnswersAndRejectsAsItsRowSays) {
    const catalog::Program& program = GetParam();
    RangeInputs inputs = range_inputs(program.accepted);
    if (inputs.accepted.empty()) inputs.accepted.emplace_back(program.example_input);
    if (auto beyond = rejected_beyond_a_range.find(program.name); beyond != rejected_beyond_a_range.end())
        inputs.rejected.emplace_back(beyond->second);
    EXPECT_EQ(inputs.rejected.empty(), program.rejection == catalog::Rejection::none)
        << "a row that rejects needs an input it rejects";

    const std::string prompt = prompt_line(program.name);
    const std::string rejection = prompt + std::string(marker(program.rejection));
    for (std::string input : inputs.accepted) {
        testing_support::DataDirectory directory;
        RunOptions options;
        options.working_directory = directory.path();
        if (program.input == catalog::Input::data_file) {
            ASSERT_TRUE(directory.write_data(input));
            input = "";
        }
        testing_support::RunResult answer = run_program(program.name, input, options);
        EXPECT_TRUE(answer.output.starts_with(prompt)) << input << ": " << answer.output;
        if (!marker(program.rejection).empty()) {
            EXPECT_FALSE(answer.output.starts_with(rejection)) << input << ": " << answer.output;
        }
        if (program.status != catalog::not_significant) {
            EXPECT_EQ(answer.status, program.status) << input;
        }
    }
    for (const std::string& input : inputs.rejected) {
        testing_support::RunResult rejected = run_program(program.name, input);
        if (program.goes_on) {
            EXPECT_TRUE(rejected.output.starts_with(rejection)) << input << ": " << rejected.output;
        } else {
            EXPECT_EQ(rejected.output, rejection) << input;
        }
        if (program.rejection_status != catalog::not_significant) {
            EXPECT_EQ(rejected.status, program.rejection_status) << input;
        }
    }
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
