// A learner's bytes made safe to show, and cuts that split no character.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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
        {"c\xcc\x8c", "c\\xcc\\x8c"},                                    // a mark that joins the letter before it
    };
    for (const Row& row : rows) EXPECT_EQ(shown_name(row.bytes), row.as_name) << row.bytes;
    EXPECT_EQ(shown("a\tb\r\n", ShownAs::text), "a\tb\xe2\x90\x8d\n");
    EXPECT_EQ(shown("a b\xc4\x8d\x01", ShownAs::marks),
              "a\xc2\xb7"
              "b\xc4\x8d\\x01");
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
