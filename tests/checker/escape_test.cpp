// A learner's bytes made safe to show, and cuts that split no character.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "escape.hpp"

namespace {

using namespace check;

TEST(LearnerBytes, ShownAsThemselvesOnlyWhenTheyAreReadableUtf8) {
    struct Row {
        std::string bytes, as_name;
    };
    const Row rows[] = {
        {"\xc4\x90or\xc4\x91"
         "e \xc4\x8c"
         "oli\xc4\x87",
         "\xc4\x90or\xc4\x91"
         "e \xc4\x8c"
         "oli\xc4\x87"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"a\tb\r\nc", "a\\x09b\\x0d\\x0ac"},
        {"\x9b\xc2\x9b", "\\x9b\\xc2\\x9b"},                             // C1, raw and encoded
        {"\xe2\x80\xae\xe2\x81\xa6", "\\xe2\\x80\\xae\\xe2\\x81\\xa6"},  // bidirectional controls
        {"\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},           // an overlong form, a surrogate
        {"\xef\xbf\xbe\xe2\x82", "\\xef\\xbf\\xbe\\xe2\\x82"},           // U+FFFE, a character cut short
        {"\xcc\x8c", "\\xcc\\x8c"},                                      // a mark with no letter to join
    };
    for (const Row& row : rows) EXPECT_EQ(shown_name(row.bytes), row.as_name) << row.bytes;
    EXPECT_EQ(shown("a\tb\r\n", ShownAs::text), "a\tb\xe2\x90\x8d\n");
    EXPECT_EQ(shown("a b\xc4\x8d\x01", ShownAs::marks),
              "a\xc2\xb7"
              "b\xc4\x8d\\x01");
}

std::string times(std::size_t count, const std::string& bytes) {
    std::string all;
    for (std::size_t i = 0; i < count; ++i) all += bytes;
    return all;
}

TEST(LearnerBytes, CharactersNoReaderSeesAreShownByTheirBytes) {
    struct Row {
        std::string bytes, as_name;
    };
    const std::string acute = "\xcc\x81", acute_escaped = "\\xcc\\x81";
    const Row rows[] = {
        // Format characters (Cf): U+0600, U+0605, U+110BD, U+1BCA0, U+13430.
        {"1\xd8\x80\xd8\x85", "1\\xd8\\x80\\xd8\\x85"},
        {"\xf0\x91\x82\xbd\xf0\x9b\xb2\xa0\xf0\x93\x90\xb0",
         "\\xf0\\x91\\x82\\xbd\\xf0\\x9b\\xb2\\xa0\\xf0\\x93\\x90\\xb0"},
        // Noncharacters: U+FDD0, U+FDEF, U+FFFF, U+1FFFE, U+10FFFF.
        {"\xef\xb7\x90\xef\xb7\xaf\xef\xbf\xbf", "\\xef\\xb7\\x90\\xef\\xb7\\xaf\\xef\\xbf\\xbf"},
        {"\xf0\x9f\xbf\xbe\xf4\x8f\xbf\xbf", "\\xf0\\x9f\\xbf\\xbe\\xf4\\x8f\\xbf\\xbf"},
        // Private use (Co), U+E000 and U+F0000; unassigned (Cn), U+0378 and U+40000.
        {"\xee\x80\x80\xf3\xb0\x80\x80", "\\xee\\x80\\x80\\xf3\\xb0\\x80\\x80"},
        {"\xcd\xb8\xf1\x80\x80\x80", "\\xcd\\xb8\\xf1\\x80\\x80\\x80"},
        // A variation selector, a mark that draws nothing: escaped even on a letter.
        {"\xe2\x9d\xa4\xef\xb8\x8f", "\xe2\x9d\xa4\\xef\\xb8\\x8f"},
        // Marks join only a letter of the learner's own, at most four of them.
        {" " + acute + "\x01" + acute, " " + acute_escaped + "\\x01" + acute_escaped},
        {"a" + times(60, acute) + "b" + acute, "a" + times(4, acute) + times(56, acute_escaped) + "b" + acute},
        // A spacing mark (Mc, U+093F) and an enclosing one (Me, U+20DD) count too.
        {"a" + times(3, acute) + "\xe0\xa4\xbf\xe2\x83\x9d", "a" + times(3, acute) + "\xe0\xa4\xbf\\xe2\\x83\\x9d"},
    };
    for (const Row& row : rows) EXPECT_EQ(shown_name(row.bytes), row.as_name) << row.bytes;
    EXPECT_EQ(shown(" " + acute, ShownAs::marks), "\xc2\xb7" + acute_escaped);  // no mark on the report's mark

    const std::string ordinary[] = {
        "Djordje Colic 2024: ok?",
        "\xd0\x8b\xd1\x83\xd0\xbf\xd1\x80\xd0\xb8\xd1\x98\xd0\xb0 na\xc3\xafve",             // Ћуприја, naïve
        "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa",                                  // CJK and kana
        "\xf0\x9f\x98\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\xf0\x9f\x87\xb7\xf0\x9f\x87\xb8",  // emoji, a skin tone, a
                                                                                             // flag
        "c" + std::string("\xcc\x8c") + "e\xcc\x82" + acute,  // a letter with one accent, one with two
        "\xe0\xa4\x95\xe0\xa4\xbf",                           // Devanagari ki: a letter and its vowel sign
    };
    for (const std::string& text : ordinary) EXPECT_EQ(shown_name(text), text);
}

TEST(LearnerBytes, ACutFindsTheStartOfTheCharacterItFallsIn) {
    struct Row {
        std::string bytes;
        std::size_t at, start;
    };
    const Row rows[] = {
        {"x\xe2\x82\xac", 3, 1},    {"x\xe2\x82\xac", 1, 1},
        {"x\xe2\x82\xac", 4, 4},    {"\xe2\x82x", 1, 1},  // no character holds a byte of a sequence cut short
        {"\x80\x80\x80\x80", 3, 3},
    };
    for (const Row& row : rows) EXPECT_EQ(character_start(row.bytes, row.at), row.start) << row.bytes << " " << row.at;
}

}  // namespace
