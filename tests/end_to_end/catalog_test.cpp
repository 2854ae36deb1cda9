// Every program against its row of the catalog: --help and --version, and its
// example run for real, so the catalog cannot drift from what the programs do.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "data_directory.hpp"
#include "run_program.hpp"
#include "visible.hpp"

namespace catalog {
// Failures name the row, not its bytes.
inline void PrintTo(const Program& program, std::ostream* os) { *os << program.name; }
}  // namespace catalog

namespace {

using testing_support::run_program;
using testing_support::RunOptions;

// The lines of `text` as --help breaks a visible text, without its indent.
std::vector<std::string> shown_lines(std::string_view bytes) {
    std::vector<std::string> lines(1);
    visible::write(bytes, [&](std::string_view piece) {
        if (piece == "\n") lines.emplace_back();
        else lines.back() += piece;
    }, true);
    return lines;
}

// The catalog gives an answer's status and a rejection's; an example whose
// output ends with the rejection marker, in any of its forms, is a rejection.
int example_status(const catalog::Program& program) {
    std::string_view output = program.example_output;
    bool rejected = output.ends_with("-1") || output.ends_with("-1\n") || output.ends_with("-1 \n");
    return rejected && program.rejection_status != catalog::no_rejection ? program.rejection_status
                                                                          : program.status;
}

class Catalog : public testing::TestWithParam<catalog::Program> {};

TEST_P(Catalog, HelpShowsTheNameAndTheExample) {
    const catalog::Program& program = GetParam();
    RunOptions options;
    options.arguments = {"--help"};
    testing_support::RunResult run = run_program(program.name, "", options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.output.rfind(std::string(program.name) + " - ", 0), 0u) << run.output;
    for (const std::string& line : shown_lines(program.example_input))
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nin:\n" << run.output;
    for (const std::string& line : shown_lines(program.example_output))
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\nin:\n" << run.output;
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
    EXPECT_EQ(run.status, example_status(program));
    EXPECT_EQ(run.error, "");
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
