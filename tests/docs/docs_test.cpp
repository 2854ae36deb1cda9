// The documentation built from the catalog: man pages that lint clean for
// mandoc and for groff on a UTF-8 and an ASCII terminal and show what each
// program's example writes, and a README whose table is the catalog's.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "example_run.hpp"

namespace {

struct Output {
    std::string text;  // standard output and error together
    int status;
};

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

TEST(ManPages, OneForEachProgramTheCheckerAndTheConventions) {
    std::filesystem::path man = MAN_DIR;
    EXPECT_EQ(man_pages().size(), std::size(catalog::programs) + 2);
    for (const catalog::Program& program : catalog::programs)
        EXPECT_TRUE(std::filesystem::exists(man / "man1" / (std::string(program.name) + ".1")));
    EXPECT_TRUE(std::filesystem::exists(man / "man1" / "suite-check.1"));
    EXPECT_TRUE(std::filesystem::exists(man / "man7" / "console-suite.7"));
}

TEST(ManPages, LintWithoutAnyWarning) {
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
    return run("groff -man -Tascii -P-cbou -rLL=200n " + quoted(page)).text;
}

TEST(ManPages, ShowEachExampleAsTheProgramWritesIt) {
    for (const catalog::Program& program : catalog::programs) {
        std::string page = ascii_page(program.name);
        // Filled text is justified: its blanks are stretched.
        std::string filled = page;
        filled.erase(std::unique(filled.begin(), filled.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                     filled.end());
        EXPECT_NE(filled.find("\n " + std::string(program.name) + " - "), std::string::npos) << page;
        // Each line as the ASCII page shows it: . for a space, \n for a newline.
        std::string line;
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
                line += c == ' ' ? '.' : c;
            }
        }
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
    for (char c : page) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << page;
}

std::string between_markers(const std::string& text) {
    std::size_t begin = text.find("<!-- programs table");
    std::size_t end = text.find("<!-- end of programs table -->");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return "";
    return text.substr(begin, end - begin);
}

TEST(Readme, ProgramTableIsTheCatalogs) {
    std::ifstream file(README_FILE, std::ios::binary);
    std::stringstream readme;
    readme << file.rdbuf();
    Output table = run(quoted(DOCS_TOOL) + " readme-table");
    ASSERT_EQ(table.status, 0) << table.text;
    std::string expected = between_markers(table.text);
    ASSERT_NE(expected, "") << table.text;
    EXPECT_EQ(between_markers(readme.str()), expected)
        << "README.md's program table differs from programs/catalog.hpp; regenerate it with\n"
           "    build/tools/docs readme-table --update README.md";
}

}  // namespace
