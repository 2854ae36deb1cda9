// The difference display: the caret under the first different byte, and
// long outputs and lines cut between characters.

#include <gtest/gtest.h>

#include <string>

#include "difference.hpp"

namespace {

using namespace check;

TEST(Difference, PlacesTheCaretUnderTheFirstDifferentByteInVisibleForm) {
    std::string shown = difference("ab c\nnext\n", "ab\tc\nnext\n");
    EXPECT_NE(shown.find("first difference at byte 2 (line 1, column 3)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("       1 | ab\u00b7c\u23ce\n             ^\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("       1 | ab\u2192c\u23ce\n             ^\n"), std::string::npos) << shown;
}

TEST(Difference, MarksAMissingFinalNewlineAndCutsLongOutput) {
    std::string expected, actual;
    for (int i = 0; i < 100; ++i) expected += "row " + std::to_string(i) + "\n";
    actual = expected.substr(0, expected.size() - 1);
    std::string shown = difference(expected, actual);
    EXPECT_NE(shown.find("\u2026 96 lines the same \u2026"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  100 | row\u00b799\u2205\n"), std::string::npos) << shown;
    std::string long_line(500, 'x');
    shown = difference(long_line + "a\n", long_line + "b\n");
    EXPECT_NE(shown.find("[480 more] "), std::string::npos) << shown;
    EXPECT_LT(shown.size(), 600u);
}

TEST(Difference, CutsALongLineBetweenTheMarksOfCharacters) {
    // Twelve columns each, \xe2\x80\xae: a window of 60 around the
    // difference starts 20 before it, inside one of them.
    std::string overrides;
    for (int i = 0; i < 10; ++i) overrides += "\xe2\x80\xae";
    std::string shown = difference(overrides + "a\n", overrides + "b\n");
    EXPECT_NE(shown.find("       1 | [108 more] \\xe2\\x80\\xae"
                         "a\u23ce\n" +
                         std::string(34, ' ') + "^\n"),
              std::string::npos)
        << shown;
}

// A star picture of 1,200 lines that differs near its end: a window of
// lines either side of the difference, the rest counted.
TEST(Difference, AWindowOfLinesAroundTheDifferenceTheRestCounted) {
    std::string expected, actual;
    for (int i = 0; i < 1200; ++i) expected += std::string(static_cast<std::size_t>(i % 40), ' ') + "*\n";
    actual = expected;
    std::size_t offset = 0;  // the star of line 1,184
    for (int line = 1; line < 1184; ++line) offset = expected.find('\n', offset) + 1;
    offset = expected.find('*', offset);
    actual[offset] = '#';
    std::string shown = difference(expected, actual);
    EXPECT_EQ(shown.find("(line 1184,"), shown.find("(line ")) << shown;
    EXPECT_NE(shown.find("        \u2026 1,180 lines the same \u2026\n    1181 | "), std::string::npos) << shown;
    EXPECT_NE(shown.find("    1187 | "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("    1188 | "), std::string::npos) << shown;
    EXPECT_NE(shown.find("        \u2026 13 more lines \u2026\n"), std::string::npos) << shown;
    EXPECT_LT(shown.size(), 2000u) << shown;
}

// A wide picture: each line of the window is cut at the differing line's
// columns, so the picture's lines stay under one another; a line that ends
// before them shows its end.
TEST(Difference, TheWindowsLinesAreCutAtTheSameColumns) {
    std::string expected;
    for (int line = 1; line <= 9; ++line)  // a star at column 200 + line, but line 7 ends at 100
        expected += line == 7 ? std::string(100, '.') + "\n"
                              : std::string(300, '.').replace(static_cast<std::size_t>(199 + line), 1, "*") + "\n";
    std::string actual = expected;
    actual[expected.find('*', 4 * 301) + 1] = '#';  // line 5, column 206
    std::string shown = difference(expected, actual);
    for (int line = 2; line <= 8; ++line) {
        std::string number = "       " + std::to_string(line) + " | ";
        std::size_t at = shown.find(number);
        ASSERT_NE(at, std::string::npos) << line << shown;
        std::string cut = shown.substr(at + number.size(), shown.find('\n', at) - at - number.size());
        // From 20 columns before the difference's: a third of the 60 shown.
        if (line == 7) {
            EXPECT_EQ(cut, "[101 more] ");
            continue;
        }
        EXPECT_TRUE(cut.starts_with("[185 more] ")) << line << ": " << cut;
        EXPECT_EQ(cut.find('*'), std::string("[185 more] ").size() + 199 + line - 185) << line << ": " << cut;
    }
}

TEST(Difference, CountsAreGroupedByThousands) {
    const std::pair<std::size_t, const char*> counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1180, "1,180"}, {1234567, "1,234,567"}};
    for (auto [count, text] : counts) EXPECT_EQ(count_text(count), text);
}

// The legend names every mark an output is shown with.
TEST(Difference, TheLegendNamesEveryMark) {
    std::string legend = marks_legend();
    for (const char* mark : {"\u00b7", "\u2192", "\u240d", "\u23ce", "\u2205", "\\xNN"})
        EXPECT_NE(legend.find(mark), std::string::npos) << mark;
}

}  // namespace
