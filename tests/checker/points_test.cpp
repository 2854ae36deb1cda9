// Points per program, read from their file and scored.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "points.hpp"

namespace {

using namespace check;

TEST(Points, ReadsEachProgramsPointsAndDefaultsToOne) {
    // The text mixes what the parser has to pass over: a comment, an empty line, spaces before a
    // name, a tab between the two words and spaces at the end.
    Points points = Points::parse("# the week's programs\neven-digits-a 2\n\n  star-tree-b\t0.5  \ngrid-a 0\n", "p");
    EXPECT_EQ(points.of("even-digits-a"), 2);
    EXPECT_EQ(points.of("star-tree-b"), 0.5);
    // A written 0 is kept as 0 and is not taken for a program without a line, which is worth 1.
    EXPECT_EQ(points.of("grid-a"), 0);
    EXPECT_EQ(points.of("greeting"), 1);
}

TEST(Points, RejectsAWrongLineWithItsNumber) {
    const std::pair<const char*, const char*> wrong[] = {
        {"no-such-program 1", "points.txt:1: no-such-program is not a program of the suite"},
        {"\neven-digits-a", "points.txt:2: wants PROGRAM POINTS"},
        {"even-digits-a two", "points.txt:1: \"two\" is not a number of points"},
        {"even-digits-a -1", "\"-1\" is not a number"},
        {"even-digits-a 1 2", "\"1 2\" is not a number"},
        {"even-digits-a nan", "\"nan\" is not a number"},
        {"even-digits-a 1\neven-digits-a 2", "points.txt:2: even-digits-a is given points twice"},
    };
    for (auto [text, message] : wrong) {
        try {
            Points::parse(text, "points.txt");
            ADD_FAILURE() << "accepted " << text;
        } catch (const PointsError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(Points, ScoresWholeOrInProportion) {
    struct Row {
        double points;
        std::size_t passed, total;
        bool partial;
        double scored;
    };
    // With partial scoring 129 of 258 gives 2 * 129 / 258 = 1; without it a single failed case
    // gives 0. No cases at all give 0 both ways, where a plain division would be 0 / 0.
    const Row rows[] = {
        {2, 258, 258, false, 2}, {2, 257, 258, false, 0}, {2, 129, 258, true, 1},
        {2, 258, 258, true, 2},  {2, 0, 0, false, 0},     {2, 0, 0, true, 0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(score(row.points, row.passed, row.total, row.partial), row.scored)
            << row.passed << "/" << row.total << (row.partial ? " partial" : "");
}

}  // namespace
