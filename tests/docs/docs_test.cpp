// The documentation: man pages built from the catalog that lint clean for
// mandoc and for groff on a UTF-8 and an ASCII terminal and show what each
// program's example writes; a README whose table is the catalog's and whose
// grading example is what suite-check writes; links that lead somewhere.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "exit_status.hpp"
#include "options.hpp"
#include "example_run.hpp"

namespace {

// What a shell command wrote and how it ended; status stays -1 when the pipe could not be opened
// or the command did not exit normally.
struct Output {
    std::string text;  // standard output and error together
    int status;
};

// The redirection is appended to the command's text, so in a list such as `cd DIR && PROGRAM` it
// covers the last command alone. The pipe is read to its end before pclose, which waits for the
// shell and gives its status.
Output run(const std::string& command) {
    Output result{"", -1};
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.text.append(buffer, count);
    int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Wraps a path in single quotes so the shell takes blanks and other special characters literally.
// The path itself must hold no single quote, which would end the quoting early.
std::string quoted(const std::filesystem::path& path) {
    // Appended piece by piece: GCC 12 warns falsely on "'" + string + "'".
    std::string text = "'";
    text += path.string();
    text += '\'';
    return text;
}

std::vector<std::filesystem::path> man_pages() {
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MAN_DIR)) {
        if (entry.is_regular_file()) pages.push_back(entry.path());
    }
    return pages;
}

// suite-check(1) from the same tables as --help: every option, every exit
// status, and the subcommands.
TEST(ManPages, TheCheckersPageListsEveryOptionAndExitStatus) {
    std::ifstream file(std::filesystem::path(MAN_DIR) / "man1" / "suite-check.1");
    std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (const char* section : {".SH OPTIONS", ".SH SUBCOMMANDS", ".SH VERDICTS", ".SH EXIT STATUS", ".SH EXAMPLES"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    // The newline after the name keeps a longer option that starts with the same letters from
    // passing for this one.
    for (const check::options::Option& option : check::options::table)
        EXPECT_NE(page.find(".B " + std::string(option.name) + "\n"), std::string::npos) << option.name;
    // Only the text from this heading on is searched, so a number earlier on the page cannot stand
    // in for a status. Without the heading, substr throws.
    std::string statuses = page.substr(page.find(".SH EXIT STATUS"));
    for (const check::exit_status::Meaning& meaning : check::exit_status::meanings)
        EXPECT_NE(statuses.find(std::to_string(meaning.status)), std::string::npos) << meaning.status;
    EXPECT_NE(page.find("merge"), std::string::npos);
}

TEST(ManPages, OneForEachProgramTheCheckerAndTheConventions) {
    std::filesystem::path man = MAN_DIR;
    // The two extra pages are suite-check.1 and console-suite.7, checked below. Comparing the
    // count also catches a page left behind for a program the catalog no longer has.
    EXPECT_EQ(man_pages().size(), std::size(catalog::programs) + 2);
    for (const catalog::Program& program : catalog::programs)
        EXPECT_TRUE(std::filesystem::exists(man / "man1" / (std::string(program.name) + ".1")));
    EXPECT_TRUE(std::filesystem::exists(man / "man1" / "suite-check.1"));
    EXPECT_TRUE(std::filesystem::exists(man / "man7" / "console-suite.7"));
}

TEST(ManPages, LintWithoutAnyWarning) {
    // -z keeps groff from writing the formatted page, so whatever run() collects is a diagnostic.
    // The text is checked beside the status because a warning need not change the exit status.
    const std::string linters[] = {"mandoc -Tlint -W warning", "groff -man -Tutf8 -ww -z", "groff -man -Tascii -ww -z"};
    for (const std::filesystem::path& page : man_pages()) {
        for (const std::string& linter : linters) {
            Output lint = run(linter + " " + quoted(page));
            EXPECT_EQ(lint.status, 0) << linter << " " << page;
            EXPECT_EQ(lint.text, "") << linter << " " << page;
        }
    }
}

// A page as man shows it at an ASCII terminal: groff's plain text, no bold,
// underline or line filling narrower than the page.
std::string ascii_page(std::string_view program) {
    std::filesystem::path page = std::filesystem::path(MAN_DIR) / "man1" / (std::string(program) + ".1");
    // -P hands the letters on to groff's terminal driver. Overstrikes or escape sequences for bold
    // and underline would otherwise split the strings the tests search for.
    return run("groff -man -Tascii -P-cbou -rLL=200n " + quoted(page)).text;
}

TEST(ManPages, ShowEachExampleAsTheProgramWritesIt) {
    for (const catalog::Program& program : catalog::programs) {
        std::string page = ascii_page(program.name);
        // Filled text is justified: its blanks are stretched.
        std::string filled = page;
        // Squeezes each run of blanks to one, in a copy: the example lines are looked up in the
        // untouched page. The indent shrinks to one blank too, hence the "\n " in the search
        // below.
        filled.erase(std::unique(filled.begin(), filled.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                     filled.end());
        EXPECT_NE(filled.find("\n " + std::string(program.name) + " - "), std::string::npos) << page;
        // Each line as the ASCII page shows it: . for a space, \n for a newline.
        std::string line;
        // The blanks in front and the newline behind tie the match to the right end of an indented
        // line, so a page line with extra text at its end does not pass.
        auto expect_shown = [&] {
            EXPECT_NE(page.find("    " + line + "\n"), std::string::npos) << program.name << ": " << line << "\nin:\n"
                                                                          << page;
            line.clear();
        };
        testing_support::RunResult example = testing_support::run_example(program);
        EXPECT_EQ(example.error, "") << program.name;
        for (char c : example.output) {
            if (c == '\n') {
                line += "\\n";
                expect_shown();
            } else {
                // An output line "a b" with its newline is looked up as a.b\n, the last two
                // characters being a backslash and an n.
                line += c == ' ' ? '.' : c;
            }
        }
        // Output without a final newline leaves its last line here, and the page must show that
        // line without the \n mark.
        if (!line.empty()) expect_shown();
    }
}

TEST(ManPages, ShowTheMarksInAsciiAtAnAsciiTerminal) {
    std::string page = ascii_page("even-digits-c");
    EXPECT_NE(page.find("EXAMPLE\n"
                        "       Input:\n"
                        "\n"
                        "           1357\n"
                        "\n"
                        "       Output, exactly:\n"
                        "\n"
                        "           Unesi.cetvorocifren.broj\\n\n"
                        "           Dobijeni.broj.je.246\\n\n"
                        "\n"
                        "       . is a space, \\n a newline; without a \\n at its end the output "
                        "has no final newline.\n"),
              std::string::npos)
        << page;
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    for (char c : page) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << page;
}

// The text from the opening marker up to, but not including, the closing one. The opening marker
// is matched by its beginning only, so the rest of that comment is part of the result. Markers
// missing or in the wrong order give an empty string.
std::string between_markers(const std::string& text) {
    std::size_t begin = text.find("<!-- programs table");
    std::size_t end = text.find("<!-- end of programs table -->");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "";
    return text.substr(begin, end - begin);
}

// A file that cannot be opened reads as an empty string, so callers see missing content rather
// than an error.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Must stay above readme_file, which is built from it: within one source file these globals are
// initialized in the order they are defined.
const std::filesystem::path source_dir = SOURCE_DIR;
const std::filesystem::path readme_file = source_dir / "README.md";

TEST(Readme, ProgramTableIsTheCatalogs) {
    Output table = run(quoted(DOCS_TOOL) + " readme-table");
    ASSERT_EQ(table.status, 0) << table.text;
    std::string expected = between_markers(table.text);
    // Without this, a tool output and a README that both lack the markers would compare equal as
    // empty strings.
    ASSERT_NE(expected, "") << table.text;
    EXPECT_EQ(between_markers(file_text(readme_file)), expected)
        << "README.md's program table differs from programs/catalog.hpp; regenerate it with\n"
           "    build/tools/docs readme-table --update README.md";
}

// A final newline adds no empty line at the end, while blank lines in between are kept: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Whether `lines` are `shown` line for line, where a shown line "..." stands
// for any number of lines, none included.
bool shown_as(const std::vector<std::string>& shown, std::size_t s, const std::vector<std::string>& lines,
              std::size_t l) {
    if (s == shown.size()) return l == lines.size();
    if (shown[s] == "...") {
        // Tries each length for the gap, from none up to all remaining lines. With shown a, ..., c
        // and lines a, b, c, the gap first takes nothing and fails on b against c, then takes b
        // and matches.
        for (std::size_t skip = l; skip <= lines.size(); ++skip)
            if (shown_as(shown, s + 1, lines, skip)) return true;
        return false;
    }
    // The bound is tested first, so lines[l] is not read once the output has run out.
    return l < lines.size() && lines[l] == shown[s] && shown_as(shown, s + 1, lines, l + 1);
}

// The README's grading start: a terminal session of `./run suite-check
// ARGS`, its output (cut where a line says ...), then `echo $?` and the
// status. ./run only builds and then runs build/bin's suite-check, so the
// test runs the built one with the same arguments in the same folder, and
// the seed the session shows: each run draws its own, and the counts of
// passed cases are that seed's.
TEST(Readme, GradesTheExampleClassAsItShows) {
    const std::string prompt = "$ ./run suite-check ";
    std::vector<std::string> readme = lines_of(file_text(readme_file));
    auto command =
        std::find_if(readme.begin(), readme.end(), [&](const std::string& line) { return line.starts_with(prompt); });
    ASSERT_NE(command, readme.end()) << "README.md shows no session of " << prompt;
    auto echo = std::find(command, readme.end(), "$ echo $?");
    ASSERT_NE(echo, readme.end()) << "README.md's session shows no exit status";
    ASSERT_NE(echo + 1, readme.end());
    std::vector<std::string> shown(command + 1, echo);
    ASSERT_NE(std::count_if(shown.begin(), shown.end(), [](const std::string& line) { return line != "..."; }), 0);

    std::string seed;
    for (const std::string& line : shown)
        if (line.starts_with("seed ")) seed = " --seed " + line.substr(5);
    Output output =
        run("cd " + quoted(source_dir) + " && " + quoted(SUITE_CHECK) + " " + command->substr(prompt.size()) + seed);
    EXPECT_TRUE(shown_as(shown, 0, lines_of(output.text), 0))
        << "README.md shows:\n"
        << testing::PrintToString(shown) << "\nsuite-check wrote:\n"
        << output.text;
    EXPECT_EQ(std::to_string(output.status), echo[1]) << output.text;
}

// A heading's anchor as the Markdown renderer makes it: lower case, blanks
// as hyphens, other punctuation dropped.
std::string anchor_of(const std::string& heading) {
    std::string anchor;
    for (char c : heading) {
        unsigned char u = static_cast<unsigned char>(c);
        // "Rows & columns" becomes "rows--columns": the ampersand is dropped but the blanks on
        // both sides each leave a hyphen.
        if (std::isalnum(u) || c == '-' || c == '_') {
            anchor += static_cast<char>(std::tolower(u));
        } else if (c == ' ') {
            anchor += '-';
        }
    }
    return anchor;
}

std::vector<std::string> anchors_in(const std::filesystem::path& page) {
    std::vector<std::string> anchors;
    bool in_code = false;
    for (const std::string& line : lines_of(file_text(page))) {
        // Both the opening and the closing fence flip the flag. Lines between them are skipped
        // because a shell comment there also starts with #.
        if (line.starts_with("```")) in_code = !in_code;
        if (in_code || !line.starts_with("#")) continue;
        // For "## Exit status" the first character that is not # is the blank at index 2, so the
        // heading text starts at 3.
        anchors.push_back(anchor_of(line.substr(line.find_first_not_of('#') + 1)));
    }
    return anchors;
}

// The README and the .md files directly in docs; folders below it are not entered.
std::vector<std::filesystem::path> documentation_pages() {
    std::vector<std::filesystem::path> pages{readme_file};
    for (const auto& entry : std::filesystem::directory_iterator(source_dir / "docs"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    return pages;
}

TEST(Docs, EveryRelativeLinkLeadsToAFileAndHeadingThatExist) {
    const std::regex link(R"(\]\(([^)\s]+)\))");
    std::size_t relative_links = 0;
    for (const std::filesystem::path& page : documentation_pages()) {
        // Kept in a named string because the regex iterator and its matches point into it
        // throughout the loop.
        std::string text = file_text(page);
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (target.starts_with("http://") || target.starts_with("https://") || target.starts_with("mailto:"))
                continue;
            ++relative_links;
            std::size_t hash = target.find('#');
            // A target starting with # points into the same page. Without a #, hash is npos and
            // substr keeps the whole target; otherwise it keeps the part before the #, resolved
            // against the linking page's folder.
            std::filesystem::path file = hash == 0 ? page : page.parent_path() / target.substr(0, hash);
            ASSERT_TRUE(std::filesystem::exists(file)) << page << " links to " << target;
            if (hash == std::string::npos) continue;
            std::vector<std::string> anchors = anchors_in(file);
            EXPECT_NE(std::find(anchors.begin(), anchors.end(), target.substr(hash + 1)), anchors.end())
                << page << " links to " << target << ", a heading " << file << " does not have";
        }
    }
    // Guards against an empty pass: if the pattern stopped matching links, the loops above would
    // check nothing.
    EXPECT_GT(relative_links, 0u);
}

}  // namespace
