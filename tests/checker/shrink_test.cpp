// Shrinking a failing input to a small one that fails the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "shrink.hpp"

namespace {

using namespace check;

int first_number(const std::string& text) {
    std::size_t at = text.find_first_of("0123456789");
    if (at == std::string::npos) return -1;
    bool negative = at > 0 && text[at - 1] == '-';
    int value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(value * 10 + (text[at] - '0'), 1 << 30);
    return negative ? -value : value;
}

TEST(Shrink, ReachesTheBoundaryNumber) {
    auto accepts_10000 = [](const std::string& text) { return first_number(text) == 10000; };
    EXPECT_EQ(shrink("  +0010000 junk\r\n7 8\n", accepts_10000), "10000");
    auto from_row_40 = [](const std::string& text) { return first_number(text) >= 40; };
    EXPECT_EQ(shrink("\t57\n", from_row_40), "40");
    auto long_name = [](const std::string& text) { return text.find("aaaa") != std::string::npos; };
    EXPECT_EQ(shrink("2\nbaaaaaaaaaaa 5 5 5\nana 1 1\n", long_name), "aaaa");
}

// The integers a run of decimal reads takes from `text`, as a C program
// reads them: white space skipped, a sign, digits; the first thing that is
// not a number ends the reading.
std::vector<long> decimal_reads(const std::string& text) {
    std::vector<long> values;
    const char* at = text.c_str();
    for (char* end;; at = end) {
        long value = std::strtol(at, &end, 10);
        if (end == at) return values;
        values.push_back(value);
    }
}

TEST(Shrink, NeverJoinsTwoTokens) {
    // A joined form fails the same way here and is shorter: it must not be tried.
    auto then_negative = [](const std::string& text) {
        std::vector<long> values = decimal_reads(text);
        return values.size() >= 2 && values[1] < 0;
    };
    EXPECT_EQ(shrink("29 -39 -39 10", then_negative), "0 -1");
    auto number_then_letter = [](const std::string& text) {
        std::size_t letter = text.find_first_of("abcdefghijklmnopqrstuvwxyz");
        return letter != std::string::npos && text.find_first_of("0123456789") < letter;
    };
    EXPECT_EQ(shrink("2d 1x x", number_then_letter), "0 x");
    auto two_numbers = [](const std::string& text) { return decimal_reads(text).size() >= 2; };
    EXPECT_EQ(shrink("12abc 34", two_numbers), "0 0");
}

TEST(Shrink, KeepsAnInputNothingSmallerFails) {
    auto only_this = [](const std::string& text) { return text == "12 34"; };
    EXPECT_EQ(shrink("12 34", only_this), "12 34");
}

}  // namespace

// --- The grade report's data file -------------------------------------------

struct Pupil {
    std::string name;
    std::vector<long> grades;
    bool operator==(const Pupil&) const = default;
};

// The pupils a C program takes from `file`, as the grade report reads it: a
// count, then for each pupil a word and up to nine grades, stopping after a
// 1; a grade read that meets a word takes nothing.
std::vector<Pupil> pupils_read(const std::string& file) {
    std::vector<std::string> words;
    for (std::size_t at = file.find_first_not_of(" \t\r\n"); at != std::string::npos;) {
        std::size_t end = file.find_first_of(" \t\r\n", at);
        words.push_back(file.substr(at, end - at));
        at = file.find_first_not_of(" \t\r\n", end);
    }
    auto grade = [](const std::string& word, long& value) {
        char* end = nullptr;
        value = std::strtol(word.c_str(), &end, 10);
        return !word.empty() && *end == '\0';
    };
    std::vector<Pupil> pupils;
    long count = 0;
    if (words.empty() || !grade(words[0], count)) return pupils;
    std::size_t at = 1;
    for (long pupil = 0; pupil < count && at < words.size(); ++pupil) {
        Pupil read{words[at++], {}};
        long value = 0;
        while (read.grades.size() < 9 && value != 1 && at < words.size() && grade(words[at], value)) {
            read.grades.push_back(value);
            ++at;
        }
        pupils.push_back(read);
    }
    return pupils;
}

bool some_pupil(const std::string& file, bool (*holds)(const Pupil&)) {
    std::vector<Pupil> pupils = pupils_read(file);
    return std::any_of(pupils.begin(), pupils.end(), holds);
}

struct DataFileShrink {
    const char* what;
    std::string file;
    bool (*fails)(const std::string& file);
    std::string shrunk;
};

class ShrinkDataFile : public ::testing::TestWithParam<DataFileShrink> {};

TEST_P(ShrinkDataFile, KeepsACountLineAndPupilLines) {
    const DataFileShrink& example = GetParam();
    ASSERT_TRUE(example.fails(example.file));
    EXPECT_EQ(shrink_data_file(example.file, example.fails), example.shrunk);
}

const std::string four_pupils =
    "4\nprvi 5 5 5 5 5 4 4 4 4\ndrugi 5 5 5 5 5 5 5 5 1\ntreci 4 4 4 4 4 4 4 4 7\ncetvrti 5 5 5 5 5 5 5 5 5\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ShrinkDataFile,
    ::testing::Values(
        // A pupil whose grades sum to 39: the token shrinker left names such as
        // "5" where grades stood and the count line as "5 5 5".
        DataFileShrink{"pupils_dropped_and_the_count_lowered", four_pupils,
                       [](const std::string& file) {
                           return some_pupil(file, [](const Pupil& p) {
                               long sum = 0;
                               for (long g : p.grades) sum += g;
                               return p.grades.size() == 9 && sum == 39;
                           });
                       },
                       "1\nt 4 4 4 4 4 4 4 4 7\n"},
        // The third pupil is the one that fails; the fourth is beyond the count
        // and dropping it leaves the count as it is.
        DataFileShrink{"a_pupil_beyond_the_count_leaves_it", "3\nana 5 5\nbora 1\ncica 4 4\ndara 9\n",
                       [](const std::string& file) {
                           std::vector<Pupil> pupils = pupils_read(file);
                           return !pupils.empty() && pupils.back().grades == std::vector<long>{4, 4};
                       },
                       "1\nc 4 4\n"},
        // Grades go from a pupil's end; the name stays first on its line.
        DataFileShrink{"grades_from_the_end", "2\nana 7 8 9 1\nbora 5\n",
                       [](const std::string& file) {
                           std::vector<Pupil> pupils = pupils_read(file);
                           return !pupils.empty() && !pupils[0].grades.empty() && pupils[0].grades[0] >= 7;
                       },
                       "1\na 7\n"},
        // Blanks and CR LF line ends tidied once nothing needs them.
        DataFileShrink{"blanks_tidied", "2\r\n  ana\t\t5   6 \r\nbora 1\r\n",
                       [](const std::string& file) {
                           return some_pupil(file, [](const Pupil& p) { return p.grades.size() == 2; });
                       },
                       "1\na 0 0\n"},
        // A file not laid out as a count and pupils is shrunk as any input is.
        DataFileShrink{"any_other_file_by_its_tokens", "x\n5 5 12\n",
                       [](const std::string& file) { return file.find("12") != std::string::npos; }, "12"}),
    [](const auto& info) { return std::string(info.param.what); });
