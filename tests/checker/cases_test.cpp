// The cases: how each is classed, the boundaries, the example, and
// generated inputs the same from the same seed everywhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cases.hpp"

namespace {

using namespace check;

// Pins down which inputs the checker judges with and what it says of them. Hand-written rows go
// through catalog::lookup and classify, while the later tests walk catalog::programs and hold the
// results of fixed_cases, generated_case and all_cases against expected text or against facts
// worked out again from the bytes. The tests share no state and may run in any order. Drawn cases
// depend on the seed passed in, so a failure comes back the same on the next run.
struct ClassCase {
    const char* program;
    const char* input;
    CaseClass kind;
    // Rows with three values leave this false. The two that set it, striped-triangle-f at 1 and
    // -3, are open in their class but still have a fixed status.
    bool status_fixed = false;
};

TEST(Cases, AreClassedByWhatIsFixed) {
    const CaseClass fixed = CaseClass::specified, open = CaseClass::suite_choice;
    // One letter apart on purpose: with the same nine grades after them, the 23-letter name is
    // still fixed and the 24-letter one is open.
    std::string name_23(23, 'a'), name_24(24, 'a');
    std::string nine = " 5 5 5 5 5 5 5 5 5\n";
    // The table below keeps c_str() pointers into these two strings, so they must outlive it and
    // stay unchanged while it is in use.
    std::string grade_23 = "1\n" + name_23 + nine, grade_24 = "1\n" + name_24 + nine;
    // Many rows come in pairs on either side of a limit. For sequence-a, 46340 * 46340 =
    // 2147395600 fits a 32-bit int, while 46341 * 46341 = 2147488281 is past 2147483647; for
    // diamond-c the class changes at 2^30 = 1073741824. When a limit moves, move both rows of its
    // pair.
    const ClassCase cases[] = {
        {"even-digits-a", "1234", fixed},
        {"even-digits-a", "-2147483648", fixed},
        {"even-digits-a", "", open},
        {"even-digits-a", "abc", open},
        {"even-digits-a", "-\n", open},
        {"even-digits-a", "4294967296", open},
        {"even-digits-a", "-2147483649", open},
        {"smallest-arrangement-b", "", fixed},  // it sets its number first
        {"striped-triangle-a", "x", fixed},
        {"greeting", "x", fixed},
        {"diamond-c", "1073741823", fixed},
        {"diamond-c", "1073741824", open},
        {"diamond-b", "0x40000000", open},
        {"diamond-b", "010", fixed},
        {"star-column", "5", fixed},
        {"star-column", "6", open},
        {"striped-triangle-f", "2", fixed},
        {"striped-triangle-f", "1", open, true},
        {"striped-triangle-f", "-3", open, true},
        {"striped-triangle-f", "1073741824", open},
        {"digit-walk-a", "-1", fixed},
        {"digit-walk-a", "4294967295", fixed},
        {"digit-walk-a", "4294967296", open},
        {"digit-walk-b", "3000000000", fixed},  // its zeros merge: 300000
        {"digit-walk-b", "3123456789", open},
        {"digit-walk-c", "7", fixed},
        {"digit-walk-c", "-0", open},
        {"sequence-a", "5 2", fixed},
        {"sequence-a", "46340 46340", fixed},
        {"sequence-a", "46341 46341", open},
        {"sequence-a", "4294967296 1", open},
        {"sequence-a", "1 -2147483648", open},
        {"sequence-a", "39 -1000000", open},
        {"sequence-a", "5", open},
        {"sequence-b", "3 2", fixed},
        {"sequence-b", "100000 1000", open},
        {"sequence-c", "2147483647 0 0", fixed},  // it wraps, as its counts do
        {"sequence-c", "1 2", open},
        {"grid-a", "2 2\n1 2\n3 4\n3 1", fixed},
        {"grid-a", "1 1\n2147483647\n1 1", fixed},
        {"grid-a", "2 1\n2147483647\n1\n2 1", open},
        {"grid-a", "101 0\n0 0", open},
        {"grid-b", "-1 2", fixed},
        {"grid-b", "100 1", open},
        {"grid-b", "2 2\n1 2\n3", open},
        {"grade-report", "1\nana 5 5 5 5 5 5 5 5 5\n", fixed},
        {"grade-report", grade_23.c_str(), fixed},
        {"grade-report", grade_24.c_str(), open},
        {"grade-report", "2\nana 5 5 5 5 5 5 5 5 5\n", open},
        {"grade-report", "1\nana 5 x\n", open},
        {"grade-report", "2\nana 5 5 5 5 5 5 5 5 5\nbora 4 x\ncica 1\n", fixed},
        {"grade-report", "", open},
    };
    for (const ClassCase& c : cases) {
        const catalog::Program* program = catalog::lookup(c.program);
        // lookup gives a null pointer for a name the catalog lacks. The ASSERT leaves the whole
        // test there, before the dereference, so the rows after a misspelt name go unchecked.
        ASSERT_NE(program, nullptr) << c.program;
        Classification found = classify(*program, c.input, false);
        EXPECT_EQ(found.kind, c.kind) << c.program << " " << c.input;
        // Compared for fixed rows too, so classify must leave status_fixed false when the whole
        // case is specified.
        EXPECT_EQ(found.status_fixed, c.status_fixed) << c.program << " " << c.input;
    }
    // The rows above all pass false as the last argument; this is the one check with true, and the
    // class stays open as it does for the empty input there.
    EXPECT_EQ(classify(catalog::find("grade-report"), "", true).kind, open);
}

// even-digits-h gives both answers depending on the second argument, so one flag for each program
// could not replace the call.
TEST(Cases, StatusesNotSignificantArePerPath) {
    EXPECT_TRUE(status_significant(catalog::find("even-digits-h"), false));
    EXPECT_FALSE(status_significant(catalog::find("even-digits-h"), true));
    EXPECT_FALSE(status_significant(catalog::find("even-digits-c"), false));
    EXPECT_TRUE(status_significant(catalog::find("even-digits-a"), true));
    EXPECT_FALSE(status_significant(catalog::find("digit-walk-d"), false));
}

TEST(Random, IsTheSameEverywhere) {
    // The literal below is the first output for this seed, so nothing may be drawn before it.
    Random random(1);
    // splitmix64 of seed 1, reduced by the checker's own rule.
    EXPECT_EQ(random.next(), 0x910a2dec89025cc1ULL);
    std::vector<long long> drawn;
    // Both ends of the range count as possible draws. A thousand draws over seven values must
    // reach -3 and 3 and nothing outside them, and with the seed fixed the result cannot vary by
    // luck.
    for (int i = 0; i < 1000; ++i) drawn.push_back(random.between(-3, 3));
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), -3);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 3);
    // Pinned to a literal because a hash that differs between platforms or library builds, as
    // std::hash may, would break repeatability.
    EXPECT_EQ(name_hash("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(Cases, HoldTheBoundariesTheExampleAndRepeatableGeneratedInputs) {
    // The numbers are held as text and matched by their characters, so another spelling of the
    // same value would not count.
    const auto& numbers = boundary_numbers();
    for (const char* n :
         {"0", "-1", "9999", "10000", "-100000", "2147483647", "-2147483648", "4294967295", "4294967296"})
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
    // The largest long long has 19 digits, so an entry of 30 characters is longer than any 64-bit
    // value needs.
    EXPECT_TRUE(std::any_of(numbers.begin(), numbers.end(), [](auto& n) { return n.size() >= 30; }));

    const catalog::Program& program = catalog::find("even-digits-a");
    std::vector<Case> cases = all_cases(program, 7, 50);
    EXPECT_EQ(cases.front().id, "example");
    EXPECT_EQ(cases.front().bytes, "1234");
    // Generated cases stand last, in order, and are numbered from 1: of 50, index 1 sits at size -
    // 50 and index 3 at size - 48. The equality also shows that one case can be made alone,
    // without drawing those before it.
    EXPECT_EQ(generated_case(program, 7, 3).bytes, cases[cases.size() - 48].bytes);
    EXPECT_EQ(std::count_if(cases.begin(), cases.end(), [](auto& c) { return c.generated; }), 50);

    std::vector<Case> report = fixed_cases(catalog::find("grade-report"));
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [](auto& c) { return c.no_data_file; }));
}

// The first case of `program` whose input is `input`.
Case case_of(const char* program, const std::string& input) {
    // The name must be in the catalog, as the pointer is used unchecked. Searching the fixed cases
    // alone keeps the result independent of any seed.
    for (const Case& c : fixed_cases(*catalog::lookup(program)))
        if (c.bytes == input) return c;
    // A non-fatal failure, since a function that returns a value cannot use ASSERT; the caller
    // carries on with its remaining rows.
    ADD_FAILURE() << program << " has no case " << input;
    return {};
}

TEST(Cases, EachNamesWhatItExercises) {
    // The same bytes need different words for different reads: 0x3039 is 12345 to a prefixed read
    // but 0 to a decimal one, and 0012345 is 5349 when taken as octal.
    struct Expected {
        const char* program;
        std::string input;
        const char* exercises;
    };
    // The last row works because floats above 2^24 = 16777216 step by 2. Added in order, each 3
    // rounds to 4, so seven of them give 16777244, and taking off 16777203 leaves 41, an average
    // of 4.56. Exactly, the sum is 34 and the average 3.78, on the other side of 4.5.
    const Expected named[] = {
        {"run-zigzag-e", "0x3039\n", "the number in hexadecimal, which a prefixed read takes in base 16"},
        {"run-zigzag-b", "0x3039\n", "the number in hexadecimal, which a decimal read takes as 0, stopping at the x"},
        {"run-zigzag-e", "0012345\n", "leading zeros, which make a prefixed read take the number as octal"},
        {"run-zigzag-b", "0012345\n", "leading zeros, which a decimal read skips"},
        {"even-digits-e", "1234e3\n", "an exponent, which a decimal read stops before"},
        {"digit-walk-a", "1234\xd9\xa1\n",
         "an Arabic-Indic digit (U+0661) after the digits, which an unsigned read stops before"},
        {"digit-walk-c", "1234 \t\v\f\r\n", "a blank, a tab, a vertical tab, a form feed and a CR after the number"},
        {"sequence-a", "40 1_2\n", "the second number: an underscore among the digits, which a decimal read stops at"},
        {"grade-report", "1\nana 5 5 5 5 4 4 4 4 1.7\n",
         "the last grade: a decimal point, which a decimal read stops before"},
        {"run-zigzag-c", "56787\n",
         "a rising run but for its step from digit 4 to digit 5, which goes the wrong way; a zigzag that starts up but "
         "for its step from digit 2 to digit 3, which goes the wrong way"},
        {"run-zigzag-c", "54556\n",
         "a zigzag that starts down but for its step from digit 3 to digit 4, which is level"},
        {"even-digits-a", "2147483647\n", "the largest int"},
        {"even-digits-a", "999\n", "the largest 3-digit number"},
        {"sequence-a", "1 -2147483648\n", "the smallest int second"},
        {"grid-a", "-1 2\n0 0\n", "a negative row count"},
        {"grade-report", "-1\n", "a negative count"},
        {"grade-report", "1\nana 16777216 3 3 3 3 3 3 3 -16777203\n\n",
         "an average of 4.5 or more in single precision, below it in double"},
    };
    for (const Expected& expected : named)
        EXPECT_EQ(case_of(expected.program, expected.input).exercises, expected.exercises) << expected.input;
    for (const catalog::Program& program : catalog::programs)
        for (const Case& c : all_cases(program, 1, 60))
            EXPECT_FALSE(c.exercises.empty()) << program.name << " " << c.id;
}

// Each reader form is a fixed case of every program at every number its
// input holds, at an ordinary value the program answers.
TEST(Cases, HoldEveryReaderFormAtEveryNumberTheProgramReads) {
    // Without a lower bound, an empty list of forms would let the loops below pass having checked
    // nothing.
    EXPECT_GE(reader_forms().size(), 30u);
    for (const catalog::Program& program : catalog::programs) {
        std::vector<NumberSlot> slots = number_slots(program);
        EXPECT_EQ(slots.empty(), program.input == catalog::Input::nothing) << program.name;
        if (program.input == catalog::Input::one_number) {
            // The slot's ordinary number must be one the program accepts, so that the form it is
            // written in is the only unusual thing about the input. stoi throws if the number is
            // not an int.
            EXPECT_TRUE(program.accepted.holds(std::stoi(slots.at(0).number))) << program.name;
        }
        std::vector<Case> cases = fixed_cases(program);
        for (const NumberSlot& slot : slots)
            for (const ReaderForm& form : reader_forms()) {
                FormedInput formed = formed_input(program, slot, form);
                bool held = std::any_of(cases.begin(), cases.end(), [&](const Case& c) {
                    // Both must match in one case: equal bytes under another description would
                    // hide that this form is not named.
                    return c.bytes == formed.bytes && c.exercises == formed.exercises;
                });
                EXPECT_TRUE(held) << program.name << ": " << formed.exercises;
            }
    }
    EXPECT_EQ(number_slots(catalog::find("grade-report")).size(), 2u);  // the count and a grade
}

// What a case exercises is told for the program's own read: no case of a
// decimal program speaks of a prefixed read's octal, nor the reverse.
TEST(Cases, NameWhatTheyExerciseForTheProgramsOwnRead) {
    for (const catalog::Program& program : catalog::programs)
        for (const Case& c : all_cases(program, 1, 60)) {
            EXPECT_EQ(c.exercises.find('%'), std::string::npos) << program.name << " " << c.id << ": " << c.exercises;
            bool prefixed = program.read == catalog::Read::prefixed;
            // Each kind of program is searched for the other kind's phrase. Programs with an
            // unsigned read fall on the side that is not prefixed, and their own wording passes.
            EXPECT_EQ(c.exercises.find(prefixed ? "decimal read" : "prefixed read"), std::string::npos)
                << program.name << " " << c.id << ": " << c.exercises;
        }
}

// A generated data file names what its draws put in it: a grade whose
// single-precision sum rounds, pupils past the count.
TEST(Cases, AGeneratedDataFileNamesWhatIsInIt) {
    const catalog::Program& program = catalog::find("grade-report");
    // Counts how often each feature turns up, because the comparisons in the loop would also hold
    // if no file ever had either.
    int precision = 0, beyond = 0;
    for (int index = 1; index <= 200; ++index) {
        Case c = generated_case(program, 3, index);
        std::istringstream file(c.bytes);
        long long count = 0, pupils = 0, word_count = 0;
        bool rounds = false;
        file >> count;
        std::string line;
        // Reading the count stops before its newline. This takes the rest of that line, which
        // would otherwise be counted as a pupil.
        std::getline(file, line);
        while (std::getline(file, line)) {
            ++pupils;
            std::istringstream words(line);
            // Word 0 is the pupil's name and x is no number, so both are ruled out before stoll,
            // which throws on text. From 2^24 on, a float cannot hold every whole number: 16777217
            // is the first it misses.
            for (std::string word; words >> word; ++word_count)
                if (word_count > 0 && word != "x" && std::llabs(std::stoll(word)) >= (1LL << 24)) rounds = true;
            word_count = 0;
        }
        bool names_precision = c.exercises.find("single and double precision") != std::string::npos;
        bool names_beyond = c.exercises.find("pupils beyond the count") != std::string::npos;
        // Equality checks both directions: a phrase without its cause fails, and so does a cause
        // left unnamed. In the next check, a count of 2 over 3 pupil lines must be named, and 2
        // over 2 must not.
        EXPECT_EQ(names_precision, rounds) << c.bytes << c.exercises;
        EXPECT_EQ(names_beyond, count < pupils) << c.bytes << c.exercises;
        precision += rounds;
        beyond += count < pupils;
    }
    EXPECT_GT(precision, 0);
    EXPECT_GT(beyond, 0);
}

}  // namespace
