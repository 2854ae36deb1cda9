// grade-report, end to end, on "ucenici.txt" in a working directory of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "data_directory.hpp"
#include "run_program.hpp"

namespace {

using testing_support::from_dots;
using testing_support::RunResult;

// Runs grade-report in a directory belonging to the test and compares its output, error text and
// status exactly. A test first puts something at data_file(), or leaves it absent, then calls
// run(), which starts the program in that directory. GoogleTest builds a new fixture for each
// test, so no data file carries over. The table cases share one parameterized test expecting
// status 0; the two plain tests expect 66.
class GradeReport : public testing::Test {
protected:
    std::string data_file() const { return directory_.data_file(); }
    // ASSERT_TRUE returns from the enclosing function, so this helper has to return void.
    void write_data(const std::string& contents) { ASSERT_TRUE(directory_.write_data(contents)); }
    RunResult run() {
        return testing_support::run_program("grade-report", "", {.working_directory = directory_.path()});
    }

private:
    testing_support::DataDirectory directory_;
};

struct ReportCase {
    const char* what;
    std::string data;    // the contents of "ucenici.txt"
    std::string report;  // written with · for each space
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ReportCase's namespace.
// The cases are numbered, not named, and this text tells which one failed.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.what;
}

// prvi sums to 41 and 41 / 9 is above 4.5; treci sums to 40 and gets no line. drugi also sums to
// 41, but its 1 decides.
const std::string sample =
    "3\n"
    "prvi 5 5 5 5 5 4 4 4 4\n"
    "drugi 5 5 5 5 5 5 5 5 1\n"
    "treci 5 5 5 5 4 4 4 4 4\n";

const std::string forty_letters(40, 'x');

// The strings above must be defined first, since these entries copy them during initialization. In
// the single precision case ana ends at 4 + 37 = 41, where exact sums would give 40 and no line.
const ReportCase report_cases[] = {
    // Sums of 41 and 40 fall on either side of 4.5.
    {"sample", sample, "prvi·odlican·\ndrugi··nedovoljan·\n"},
    {"line breaks carry no meaning", "3\tprvi\n5\n5 5 5 5 4 4 4 4 drugi 1 treci 1",
     "prvi·odlican·\ndrugi··nedovoljan·\ntreci··nedovoljan·\n"},
    {"a 1 as the ninth grade forms no average", "1\nana 5 5 5 5 5 5 5 5 1\n", "ana··nedovoljan·\n"},
    {"several 1s give one line", "1\nana 5 1 5 1 1 5\n", "ana··nedovoljan·\n"},
    {"0, 6 and negative grades are summed", "1\nana 6 6 6 6 6 6 0 -2 7\n", "ana·odlican·\n"},
    {"the sum is single precision: 16777216 + 3 is 16777220",
     "2\nana 16777216 3 -16777216 5 5 5 5 5 12\nbob 16777216 2 -16777216 5 5 5 5 5 12\n", "ana·odlican·\n"},
    {"the grades after a 1 are the next pupil", "2\nana 1 5 5 5 5 5 5 5 5 5 5\n", "ana··nedovoljan·\n5·odlican·\n"},
    // drugi's fourth grade is missing; its place still holds prvi's 1.
    {"a missing grade reuses a stale 1", "3\nprvi 2 2 2 1\ndrugi 5 5 5\ntreci 5 5 5 5 5 5 5 5 5\n",
     "prvi··nedovoljan·\ndrugi··nedovoljan·\ntreci·odlican·\n"},
    {"a missing grade reuses a stale 5", "2\nprvi 5 5 5 5 5 5 5 5 5\ndrugi 4\n", "prvi·odlican·\ndrugi·odlican·\n"},
    {"a place no pupil has filled holds 0", "1\nana 9 9 9 9 9\n", "ana·odlican·\n"},
    {"a count of 0", "0\nana 1\n", ""},
    {"a negative count", "-3\nana 1\n", ""},
    {"no count", "ana 1\n", ""},
    {"an empty file", "", ""},
    {"entries past the count are not read", "1\nana 1\nbob 1\n", "ana··nedovoljan·\n"},
    {"a count far larger than the entries", "2147483647\nana 1\nbob 5 5 5 5 5 5 5 5 5\n",
     "ana··nedovoljan·\nbob·odlican·\n"},
    {"a name of 40 characters is kept whole", "1\n" + forty_letters + " 5 5 5 5 5 5 5 5 5\n",
     forty_letters + "·odlican·\n"},
};

// GradeReport already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReportTable : public GradeReport, public testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTable, WritesExactlyThisReport) {
    write_data(GetParam().data);
    RunResult result = run();
    EXPECT_EQ(result.output, from_dots(GetParam().report));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "");
}

INSTANTIATE_TEST_SUITE_P(GradeReport, ReportTable, testing::ValuesIn(report_cases));

TEST_F(GradeReport, MissingFileIsNamedOnStandardErrorWithStatus66) {
    RunResult result = run();
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, "grade-report: ucenici.txt: No such file or directory\n");
    EXPECT_EQ(result.status, 66);
}

TEST_F(GradeReport, DirectoryInPlaceOfTheFileCannotBeRead) {
    // Linux lets a directory be opened for reading and fails at the read, so this reaches a later
    // error than a missing file does.
    ASSERT_EQ(::mkdir(data_file().c_str(), 0700), 0);
    RunResult result = run();
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, "grade-report: ucenici.txt: Is a directory\n");
    EXPECT_EQ(result.status, 66);
}

}  // namespace
