// The documentation built from the catalog: man pages that lint clean and
// show each program's example, and a README whose table is the catalog's.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "visible.hpp"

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
    for (const std::filesystem::path& page : man_pages()) {
        Output lint = run("mandoc -Tlint -W warning " + quoted(page));
        EXPECT_EQ(lint.status, 0) << page;
        EXPECT_EQ(lint.text, "") << page;
    }
}

// What a reader sees: the page rendered, bold and underline taken out.
std::string rendered(const std::filesystem::path& page) {
    std::string text = run("mandoc -Tutf8 -O width=200 " + quoted(page)).text;
    std::string plain;
    for (char c : text) {
        if (c == '\b') {
            // The byte before the backspace is overstruck: drop it, and the
            // rest of its character if it was a multibyte one.
            while (!plain.empty() && (static_cast<unsigned char>(plain.back()) & 0xc0) == 0x80)
                plain.pop_back();
            if (!plain.empty()) plain.pop_back();
        } else {
            plain += c;
        }
    }
    return plain;
}

TEST(ManPages, ShowEachProgramsExampleAsHelpDoes) {
    for (const catalog::Program& program : catalog::programs) {
        std::string page = rendered(std::filesystem::path(MAN_DIR) / "man1" /
                                    (std::string(program.name) + ".1"));
        EXPECT_NE(page.find(std::string(program.name) + " - "), std::string::npos) << page;
        for (std::string_view bytes : {program.example_input, program.example_output}) {
            std::string line;
            visible::write(bytes, [&](std::string_view piece) {
                if (piece == "\n") {
                    EXPECT_NE(page.find(line), std::string::npos) << line << "\nin:\n" << page;
                    line.clear();
                } else {
                    line += piece;
                }
            }, true);
            EXPECT_NE(page.find(line), std::string::npos) << line << "\nin:\n" << page;
        }
    }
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
