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
    EXPECT_NE(shown.find("(97 lines before not shown)"), std::string::npos) << shown;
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

}  // namespace
