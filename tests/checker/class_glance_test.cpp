// What a teacher and a learner read of one class, judged once into text,
// HTML and JSON. ana hands in four correct programs; ben the same four, each
// with one fault: a rejection that ends with 1 where 255 is due, one row of a
// picture of 1000 rows and more a space short, a space after the last
// number, an average taken in double precision; cvija two of the four.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "headless_chromium.hpp"
#include "report_cases.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test_browser::matches;
using test_browser::read;
using testing_support::quoted;

// In the suite's order, as the reports list them.
const std::vector<std::string> programs = {"even-digits-b", "star-tree-c", "sequence-a", "grade-report"};
const std::vector<std::string> learners = {"ana", "ben", "cvija"};

// ben's fault in star-tree-c: row 30 one space further out, at n >= 1000
// only. The shrunk picture has 1000 rows under the prompt, so the row is
// line 31 of 1001, shown with three lines either side.
const std::string star_tree_row = "print substr(spaces, 1, indent) \"*\" body";
const std::string star_tree_row_short = "print substr(spaces, 1, indent - (n >= 1000 && r == 30)) \"*\" body";
constexpr std::size_t picture_lines = 1001, differing_line = 31, lines_before_window = 27, lines_after_window = 967;

// The cause in each of ben's cells. Single and double precision part on
// pupils either way, so ben's average shows a pupil too many or too few.
const std::map<std::string, std::set<std::string>> ben_cells = {
    {"even-digits-b", {"status 1, expected 255"}},
    {"star-tree-c", {"output: same words with other spacing"}},
    {"sequence-a", {"output: trailing space"}},
    {"grade-report", {"output: output ends early", "output: extra lines"}},
};

// `text` with `from` replaced once; fails the test when it is not there.
std::string with(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The lines of `text`, each without its newline.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The part of `text` from `start` up to the first `end` after it, or "".
std::string part(const std::string& text, const std::string& start, const std::string& end) {
    std::size_t from = text.find(start);
    if (from == std::string::npos) return "";
    return text.substr(from, text.find(end, from + start.size()) - from);
}

class ClassAtAGlance : public ::testing::Test {
protected:
    static fs::path base;
    static std::string text, html;
    static json report, records;

    static void SetUpTestSuite() {
        // In the build tree, away from /tmp, which a sandboxed run has for its own.
        base = fs::current_path() / ("class-glance-" + std::to_string(::getpid()));
        fs::path folder = base / "class";
        auto candidate = [](const std::string& name) { return read(fs::path(CANDIDATES) / name); };
        std::string even_digits_b = with(candidate("even-digits-a.c"), "return 1;", "return 255;");
        write(folder / "ana" / "even-digits-b.c", even_digits_b);
        write(folder / "ana" / "star-tree-c.sh", candidate("star-tree-c.sh"));
        write(folder / "ana" / "sequence-a.py", candidate("sequence-a.py"));
        write(folder / "ana" / "grade-report.py", candidate("grade-report.py"));
        write(folder / "ben" / "even-digits-b.c", candidate("even-digits-a.c"));
        write(folder / "ben" / "star-tree-c.sh", with(candidate("star-tree-c.sh"), star_tree_row, star_tree_row_short));
        write(folder / "ben" / "sequence-a.py", candidate("sequence-a.py") + "sys.stdout.write(\" \")\n");
        write(folder / "ben" / "grade-report.py",
              with(candidate("grade-report.py"), "in_double = \"--average-in-double\" in sys.argv[1:]",
                   "in_double = True"));
        write(folder / "cvija" / "even-digits-b.c", even_digits_b);
        write(folder / "cvija" / "sequence-a.py", candidate("sequence-a.py"));

        // A few generated cases: the fixed ones find every fault. Python's and
        // the compiler's start on a loaded machine are no fault of a candidate's.
        fs::path html_file = base / "class.html", json_file = base / "class.json";
        testing_support::ShellResult run = testing_support::shell(
            quoted(SUITE_CHECK) + " --class " + quoted(folder.string()) + " --cases 3 --time-limit 10 --report " +
            quoted(html_file.string()) + " --report " + quoted(json_file.string()) + " 2>/dev/null");
        EXPECT_EQ(run.status, 1) << run.output;
        text = run.output;
        html = read(html_file);
        std::string bytes = read(json_file);
        EXPECT_EQ(testing_support::schema_errors(json_file), "");
        report = json::parse(bytes.empty() ? "null" : bytes);
        if (report.is_object()) records = testing_support::report_cases(report);
    }

    static void TearDownTestSuite() { fs::remove_all(base); }

    // The text report's block of each failure shown of `learner`'s `program`.
    static std::vector<std::string> text_failures(const std::string& learner, const std::string& program) {
        std::vector<std::string> blocks;
        std::string start = "FAIL " + learner + " " + program + " ";
        for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1))
            if (at == 0 || text[at - 1] == '\n') blocks.push_back(text.substr(at, text.find("\n\n", at) - at));
        return blocks;
    }

    // The HTML report's failure of ben's `program`, all its cases.
    static std::string html_failure(const std::string& program) {
        return part(html, "<details class=\"failure\" id=\"cell-1-" + std::to_string(column_of(program)) + "\"",
                    "\n</details>");
    }

    static std::size_t column_of(const std::string& program) {
        return static_cast<std::size_t>(std::find(programs.begin(), programs.end(), program) - programs.begin());
    }

    // The JSON records of the cases shown of `learner`'s `program`: the shrunk
    // form of each kind of failure.
    static std::vector<json> shown(const std::string& learner, const std::string& program) {
        std::vector<json> found;
        for (const json& record : records)
            if (record.at("learner") == learner && record.at("program") == program && record.contains("shown"))
                found.push_back(record);
        return found;
    }
};

fs::path ClassAtAGlance::base;
std::string ClassAtAGlance::text, ClassAtAGlance::html;
json ClassAtAGlance::report, ClassAtAGlance::records;

TEST_F(ClassAtAGlance, TextReport) {
    // Counts over what was handed in; cvija's two not handed in are no failures.
    std::vector<std::string> lines = lines_of(text);
    auto line_starting = [&](const std::string& start) {
        auto found =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
        return found == lines.end() ? std::string() : *found;
    };
    EXPECT_NE(line_starting("ana: 4 of 4 handed in pass; "), "") << text;
    EXPECT_NE(line_starting("ben: 0 of 4 handed in pass; "), "") << text;
    EXPECT_NE(line_starting("cvija: 2 of 2 handed in pass, 2 not handed in; "), "") << text;

    // The table: a row per program, a cell per learner, apart by two spaces or more.
    const std::regex apart(" {2,}");
    for (const std::string& program : programs) {
        std::string row = line_starting(program + " ");
        std::vector<std::string> cells(std::sregex_token_iterator(row.begin(), row.end(), apart, -1), {});
        ASSERT_EQ(cells.size(), 4u) << row;
        EXPECT_EQ(cells[1], "pass") << row;
        EXPECT_TRUE(ben_cells.at(program).contains(cells[2])) << row;
        bool cvija_handed_in = program == "even-digits-b" || program == "sequence-a";
        EXPECT_EQ(cells[3], cvija_handed_in ? "pass" : "-") << row;
    }

    // Each case shown says what it exercises and whose each figure is.
    std::size_t shown_cases = 0;
    for (const std::string& program : programs)
        for (const std::string& block : text_failures("ben", program)) {
            ++shown_cases;
            EXPECT_TRUE(std::regex_search(block, std::regex("\n  (exercises|exercised before shrinking): "))) << block;
            EXPECT_TRUE(std::regex_search(block, std::regex("\n  time and memory: the suite's [0-9.]+ s .*; yours "
                                                            "[0-9.]+ s ")))
                << block;
        }
    EXPECT_GE(shown_cases, programs.size());
    EXPECT_EQ(matches(text, "\nFAIL "), shown_cases) << "only ben fails";

    for (const std::string& block : text_failures("ben", "even-digits-b")) {
        EXPECT_NE(block.find(": status differs: exit status 1, expected 255\n"), std::string::npos) << block;
        EXPECT_NE(block.find("\n  status: expected exit status 255, actual exit status 1\n"), std::string::npos)
            << block;
    }

    // The picture of 1000 rows: a window around row 30, the rest counted.
    std::vector<std::string> pictures = text_failures("ben", "star-tree-c");
    ASSERT_EQ(pictures.size(), 1u) << text;
    const std::string& picture = pictures[0];
    EXPECT_NE(picture.find("\n  input:\n    1000\u2205\n"), std::string::npos) << picture;
    EXPECT_EQ(matches(picture, "\u2026 " + std::to_string(lines_before_window) + " lines the same \u2026"), 2u)
        << picture;
    EXPECT_EQ(matches(picture, "\u2026 " + std::to_string(lines_after_window) + " more lines \u2026"), 2u) << picture;
    EXPECT_EQ(matches(picture, "\n      " + std::to_string(differing_line) + " | "), 2u) << picture;
    EXPECT_EQ(matches(picture, "\n       1 | "), 0u) << picture;
    EXPECT_LT(picture.size(), 8000u) << "a window, not 1.5 MB of picture";

    // The data file by its name, never as standard input.
    std::vector<std::string> grade_reports = text_failures("ben", "grade-report");
    ASSERT_FALSE(grade_reports.empty()) << text;
    for (const std::string& block : grade_reports) {
        EXPECT_NE(block.find("\n  ucenici.txt:\n"), std::string::npos) << block;
        EXPECT_EQ(block.find("\n  input:\n"), std::string::npos) << block;
    }

    EXPECT_EQ(matches(text, "Marks: "), 1u) << text;
    EXPECT_TRUE(text.starts_with("Marks: \u00b7 a space, ")) << text;
}

TEST_F(ClassAtAGlance, HtmlReport) {
    // The text report of the same run says which verdicts differ.
    EXPECT_EQ(matches(html, "<p class=\"facts\">3 learners, 4 programs: 6 of 10 handed in pass; 2 not handed in.</p>"),
              1u)
        << text;
    for (const char* totals : {"4 of 4 handed in pass", "0 of 4 handed in pass", "2 of 2 handed in pass"})
        EXPECT_EQ(matches(html, std::string("<span class=\"totals\">") + totals + "</span>"), 1u) << totals << "\n"
                                                                                                  << text;
    EXPECT_EQ(matches(html, "<td class=\"missing\""), 2u);

    for (const std::string& program : programs) {
        std::string link = "<a href=\"#cell-1-" + std::to_string(column_of(program)) + "\">";
        std::string cell = part(html, link, "</a>");
        cell = cell.empty() ? "" : cell.substr(link.size());
        EXPECT_TRUE(ben_cells.at(program).contains(cell)) << program << ": " << cell;

        // Every case shown says what it exercises and whose each figure is.
        std::string failure = html_failure(program);
        std::size_t cases = matches(failure, "<section class=\"case\">");
        EXPECT_GT(cases, 0u) << program;
        EXPECT_EQ(matches(failure, "<dt>Exercise"), cases) << failure;
        EXPECT_EQ(matches(failure, "the suite's "), cases) << failure;
        EXPECT_EQ(matches(failure, "; yours "), cases) << failure;
        EXPECT_EQ(matches(failure, "<dt>ucenici.txt</dt>"), program == "grade-report" ? cases : 0) << failure;
        EXPECT_EQ(matches(failure, "<dt>input</dt>"), program == "grade-report" ? 0 : cases) << failure;
    }

    std::string status = html_failure("even-digits-b");
    EXPECT_NE(status.find("<summary>ben, even-digits-b: status 1, expected 255 ("), std::string::npos) << status;
    EXPECT_NE(status.find("<dd>expected exit status 255, actual exit status 1</dd>"), std::string::npos) << status;

    std::string picture = html_failure("star-tree-c");
    EXPECT_NE(picture.find("<pre class=\"input\">1000\u2205</pre>"), std::string::npos) << picture;
    EXPECT_EQ(matches(picture, "\u2026 " + std::to_string(lines_before_window) + " lines the same \u2026"), 2u)
        << picture;
    EXPECT_EQ(matches(picture, "\u2026 " + std::to_string(lines_after_window) + " more lines \u2026"), 2u) << picture;
    EXPECT_LT(picture.size(), 20000u) << "a window, not 1.5 MB of picture";

    EXPECT_EQ(matches(html, "Marks: "), 1u);
}

TEST_F(ClassAtAGlance, JsonReport) {
    ASSERT_TRUE(records.is_array());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(report.at("run").at("learners"), json(learners)) << "the class, in the run's head";
    // Counts over what was handed in: a learner's records are of the programs
    // handed in, and a program passes where none of its cases fails.
    std::map<std::string, std::set<std::string>> handed_in, failed;
    for (const json& record : records) {
        handed_in[record.at("learner")].insert(record.at("program").get<std::string>());
        // A pass keeps its figures only.
        if (record.at("verdict") == "pass") {
            EXPECT_GT(record.at("seconds").get<double>(), 0) << record.at("id");
            EXPECT_FALSE(record.contains("actual")) << record.at("id");
            continue;
        }
        failed[record.at("learner")].insert(record.at("program").get<std::string>());
        // The raw bytes, without the marks of a report read by a person.
        EXPECT_EQ(record.at("actual").at("output").get<std::string>().find("\u00b7"), std::string::npos);
        // The suite's figures apart from the candidate's.
        for (const char* side : {"expected", "actual"})
            EXPECT_GT(record.at(side).at("seconds").get<double>(), 0) << side << " " << record.at("case");
        EXPECT_EQ(record.at("input_is_data_file"), record.at("program") == "grade-report") << record.at("program");
    }
    EXPECT_EQ(handed_in["ana"].size(), 4u);
    EXPECT_EQ(handed_in["ben"].size(), 4u);
    EXPECT_EQ(handed_in["cvija"], (std::set<std::string>{"even-digits-b", "sequence-a"}));
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed["ben"].size(), 4u);

    for (const std::string& program : programs) {
        std::vector<json> cases = shown("ben", program);
        EXPECT_FALSE(cases.empty()) << program;
        std::size_t named = 0;
        for (const json& record : cases) {
            std::string cause = record.at("cause");
            // The cell's words for the cause: "status 1, expected 255", "output: trailing space".
            // An output apart in a way no name fits has none, and its cell says just "output".
            std::string cell = cause.starts_with("exit status ") ? cause.substr(5) : "output: " + cause;
            if (cause.empty())
                EXPECT_EQ(record.at("verdict"), "output differs") << program;
            else
                EXPECT_TRUE(ben_cells.at(program).contains(cell)) << program << ": " << cause;
            named += !cause.empty();
            EXPECT_FALSE(record.at("exercises").get<std::string>().empty()) << program;
            for (const char* side : {"expected", "actual"})
                EXPECT_GT(record.at(side).at("peak_memory_bytes").get<double>(), 0) << side << " " << program;
        }
        EXPECT_GT(named, 0u) << program;
    }

    for (const json& record : records)
        if (record.at("learner") == "ben" && record.at("program") == "even-digits-b" &&
            record.at("verdict") != "pass") {
            EXPECT_EQ(record.at("verdict"), "status differs");
            EXPECT_EQ(record.at("expected").at("status"), 255);
            EXPECT_EQ(record.at("actual").at("status"), 1);
        }

    // The whole picture is recorded: 1001 lines a side, one of them apart.
    std::vector<json> pictures = shown("ben", "star-tree-c");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].at("input"), "1000");
    EXPECT_EQ(pictures[0].at("shrunk_from"), "100000");
    std::vector<std::string> expected = lines_of(pictures[0].at("expected").at("output"));
    std::vector<std::string> actual = lines_of(pictures[0].at("actual").at("output"));
    ASSERT_EQ(expected.size(), picture_lines);
    ASSERT_EQ(actual.size(), picture_lines);
    std::vector<std::size_t> apart;
    for (std::size_t i = 0; i < picture_lines; ++i)
        if (expected[i] != actual[i]) apart.push_back(i + 1);
    EXPECT_EQ(apart, std::vector<std::size_t>{differing_line});
}

}  // namespace
