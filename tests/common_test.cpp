// The reads and the writer of common/, in-process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console.hpp"

namespace {

using console::Reader;
using console::Writer;

// The buffers of the streams each test makes.
char reader_buffer[Reader::capacity];
// The streams work in storage handed to them, so two live writers, or two live readers, would
// overwrite each other's bytes. Each test makes at most one of each.
char writer_buffer[Writer::capacity];

// A word read into a string, as grade-report collects its names.
bool read_word(Reader& reader, std::string& word) {
    // Collected apart from `word`, so that a read that finds nothing leaves the caller's string as
    // it was.
    std::string collected;
    // A word may come in several pieces, so each is appended; assigning would keep only the last.
    bool found = reader.word([&](std::string_view piece) { collected.append(piece); });
    if (found) word = collected;
    return found;
}

// A file in memory holding `bytes`, positioned at its start.
int memory_file(std::string_view bytes) {
    // The file has no name and vanishes when its last descriptor is closed, so the tests leave
    // nothing on disk.
    int fd = ::memfd_create("common_test", 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    // The caller owns the descriptor and closes it. It is rewound first, because writing moved the
    // offset that reading shares.
    return fd;
}

// Reads the whole file from its start through the same descriptor, and so leaves the shared offset
// at the end, where a later flush goes on writing.
std::string contents(int fd) {
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
}

// Which of the reader's integer calls a case goes through.
enum class Kind { decimal, prefixed, unsigned_decimal };

struct ReadCase {
    Kind kind;
    std::string input;
    std::optional<std::int64_t> value;  // nullopt: no integer, the variable is unchanged
    std::string next_word;              // what a word read finds afterwards ("" for none)
};

// Found by GoogleTest through argument lookup; a failing case then shows its input quoted and
// escaped, not as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.input);
}

// One body serves three tables, registered as Decimal/Read, Prefixed/Read and Unsigned/Read. The
// plain tests further down form a suite named Read of their own, so the two kinds do not mix.
class Read : public testing::TestWithParam<ReadCase> {};

// No case expects this number, so a failed read that stored anything, even 0, shows up.
constexpr std::int64_t unchanged = 12345;

TEST_P(Read, StoresTheValueAndLeavesTheRestUnread) {
    const ReadCase& c = GetParam();
    int fd = memory_file(c.input);
    Reader reader(fd, reader_buffer);
    std::int64_t value = unchanged;
    bool found;
    if (c.kind == Kind::unsigned_decimal) {
        std::uint32_t u = unchanged;
        found = reader.unsigned_decimal(u);
        // Widened to 64 bits without a sign, so 4294967295 stays itself and does not become -1
        // before the comparison.
        value = u;
    } else {
        std::int32_t i = unchanged;
        found = c.kind == Kind::decimal ? reader.decimal(i) : reader.prefixed(i);
        value = i;
    }
    EXPECT_EQ(found, c.value.has_value());
    EXPECT_EQ(value, c.value.value_or(unchanged));
    std::string word;
    // The word read shows where the integer read stopped: after 12 from "12abc" it must find
    // "abc", and an empty next_word means nothing but white space may be left.
    EXPECT_EQ(read_word(reader, word), !c.next_word.empty());
    EXPECT_EQ(word, c.next_word);
    ::close(fd);
}

// Held in 64 bits, which has room for the signed and the unsigned 32-bit limits alike, so one
// `value` field serves all the cases.
constexpr std::int64_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t uint_max = std::numeric_limits<std::uint32_t>::max();

// 4294968296 is 2^32 + 1000: a read that wrapped would give a plausible 1000, while saturating
// gives the maximum. The thirty-digit number must be consumed to its last digit although it is out
// of range, leaving only ";". In "--5" the first sign is taken and the second ends the read, so
// "-5" remains.
INSTANTIATE_TEST_SUITE_P(
    Decimal, Read,
    testing::Values(
        // white space of every kind, then a sign
        ReadCase{Kind::decimal, " \t\n\r\v\f+42 x", 42, "x"}, ReadCase{Kind::decimal, "-0", 0, ""},
        ReadCase{Kind::decimal, "007", 7, ""}, ReadCase{Kind::decimal, "12abc", 12, "abc"},
        ReadCase{Kind::decimal, "-47\n", -47, ""},
        // no integer: the variable keeps its value
        ReadCase{Kind::decimal, "a1", std::nullopt, "a1"}, ReadCase{Kind::decimal, "", std::nullopt, ""},
        ReadCase{Kind::decimal, "   \n", std::nullopt, ""},
        // a sign without a digit is consumed
        ReadCase{Kind::decimal, "-", std::nullopt, ""}, ReadCase{Kind::decimal, "-x", std::nullopt, "x"},
        ReadCase{Kind::decimal, "--5", std::nullopt, "-5"}, ReadCase{Kind::decimal, "+-1", std::nullopt, "-1"},
        // the 32-bit range saturates
        ReadCase{Kind::decimal, "2147483647", int_max, ""}, ReadCase{Kind::decimal, "2147483648", int_max, ""},
        ReadCase{Kind::decimal, "-2147483648", int_min, ""}, ReadCase{Kind::decimal, "-2147483649", int_min, ""},
        ReadCase{Kind::decimal, "4294968296", int_max, ""}, ReadCase{Kind::decimal, "-99999999999", int_min, ""},
        ReadCase{Kind::decimal, "123456789012345678901234567890;", int_max, ";"},
        // no prefixes in a decimal read
        ReadCase{Kind::decimal, "0x1A", 0, "x1A"}, ReadCase{Kind::decimal, "010", 10, ""}));

// A leading 0 selects octal, so 010 is 8, and 09 stops at the 9, which is no octal digit, and
// gives 0. The x is taken only when a hexadecimal digit follows: "0xg" gives 0 and leaves "xg".
// -0x80000000 is exactly the minimum and fits; one further saturates.
INSTANTIATE_TEST_SUITE_P(
    Prefixed, Read,
    testing::Values(ReadCase{Kind::prefixed, "010", 8, ""}, ReadCase{Kind::prefixed, "0x1A", 26, ""},
                    ReadCase{Kind::prefixed, "0X1a", 26, ""}, ReadCase{Kind::prefixed, "-0x10", -16, ""},
                    ReadCase{Kind::prefixed, "09", 0, "9"}, ReadCase{Kind::prefixed, "0", 0, ""},
                    ReadCase{Kind::prefixed, "  +0x2710\n", 10000, ""},
                    // "0x" without a hexadecimal digit is the octal 0
                    ReadCase{Kind::prefixed, "0xg", 0, "xg"}, ReadCase{Kind::prefixed, "0x", 0, "x"},
                    ReadCase{Kind::prefixed, "x10", std::nullopt, "x10"},
                    ReadCase{Kind::prefixed, "0x80000000", int_max, ""},
                    ReadCase{Kind::prefixed, "-0x80000000", int_min, ""},
                    ReadCase{Kind::prefixed, "-0x80000001", int_min, ""},
                    ReadCase{Kind::prefixed, "0777777777777", int_max, ""}, ReadCase{Kind::prefixed, "12a", 12, "a"}));

// A minus sign negates modulo 2^32: -1 becomes 4294967295 and -4294967295 becomes 1. The range is
// checked on the digits before the sign applies, so -4294967296 saturates to the maximum and does
// not wrap to 0.
INSTANTIATE_TEST_SUITE_P(Unsigned, Read,
                         testing::Values(ReadCase{Kind::unsigned_decimal, "7", 7, ""},
                                         ReadCase{Kind::unsigned_decimal, "-1", uint_max, ""},
                                         ReadCase{Kind::unsigned_decimal, "-4294967295", 1, ""},
                                         ReadCase{Kind::unsigned_decimal, "4294967295", uint_max, ""},
                                         ReadCase{Kind::unsigned_decimal, "4294967296", uint_max, ""},
                                         ReadCase{Kind::unsigned_decimal, "4294968296", uint_max, ""},
                                         ReadCase{Kind::unsigned_decimal, "-4294967296", uint_max, ""},
                                         ReadCase{Kind::unsigned_decimal, "+", std::nullopt, ""},
                                         ReadCase{Kind::unsigned_decimal, "0x5", 0, "x5"}));

TEST(Read, WordIsEverythingUpToWhiteSpace) {
    std::string long_name(100000, 'n');
    // Tab, newline and space each end a word here, while the minus and the comma inside "x-1,2"
    // belong to it.
    int fd = memory_file("  Ana\tx-1,2\n" + long_name + " ");
    Reader reader(fd, reader_buffer);
    std::string word;
    ASSERT_TRUE(read_word(reader, word));
    EXPECT_EQ(word, "Ana");
    ASSERT_TRUE(read_word(reader, word));
    EXPECT_EQ(word, "x-1,2");
    ASSERT_TRUE(read_word(reader, word));
    EXPECT_EQ(word, long_name);
    EXPECT_FALSE(read_word(reader, word));
    // The failed read left the last word in place.
    EXPECT_EQ(word, long_name);
    ::close(fd);
}

TEST(Read, NumbersOfARequestMaySpanLines) {
    int fd = memory_file("  3\n\n  -4\n5");
    Reader reader(fd, reader_buffer);
    std::int32_t a = 0, b = 0, c = 0;
    // The reads run from left to right and stop at the first failure, so the values are taken in
    // the order of the input.
    EXPECT_TRUE(reader.decimal(a) && reader.decimal(b) && reader.decimal(c));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -4);
    EXPECT_EQ(c, 5);
    ::close(fd);
}

TEST(Read, NumberSplitAcrossBufferRefillsIsWhole) {
    // The digits straddle the end of the first buffer load.
    std::string input(Reader::capacity - 3, ' ');
    // With three bytes of the first load left, "0x1" ends it and "A" opens the next. A read that
    // stopped at the edge would give 1 and not 26.
    input += "0x1A 123456";
    int fd = memory_file(input);
    Reader reader(fd, reader_buffer);
    std::int32_t a = 0, b = 0;
    EXPECT_TRUE(reader.prefixed(a));
    EXPECT_TRUE(reader.decimal(b));
    EXPECT_EQ(a, 26);
    EXPECT_EQ(b, 123456);
    ::close(fd);
}

TEST(Read, ReadErrorCountsAsEndOfInput) {
    // Reading from descriptor -1 fails with EBADF, so no file has to be broken to get an error.
    Reader reader(-1, reader_buffer);
    std::int32_t n = 9;
    EXPECT_FALSE(reader.decimal(n));
    EXPECT_EQ(n, 9);
    // The failed read looks like the end of input to its caller; only error() tells the two apart.
    EXPECT_EQ(reader.error(), EBADF);
}

// At a terminal or a pipe that stays open, "%d \n" completes only when a
// non-blank character arrives; and pending output is flushed before waiting.
TEST(Read, TrailingSkipWaitsForNonBlankAndPromptIsFlushedFirst) {
    int input[2], output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    Writer writer(output[1], failure::output_failed, writer_buffer);
    // The reader is given the writer so that it can flush it before it blocks; nothing in this
    // test calls flush itself.
    Reader reader(input[0], reader_buffer, &writer);
    writer.line("Unesi");

    // Read by this thread while the other still runs, so it is atomic. The plain `n` is looked at
    // only after the join.
    std::atomic<bool> done = false;
    std::int32_t n = 0;
    std::thread request([&] {
        if (reader.decimal(n)) reader.skip_space();
        done = true;
    });
    // The number is complete after the space, yet the skip must go on through both newlines and
    // then wait for more.
    ASSERT_EQ(::write(input[1], "5 \n\n", 4), 4);
    char prompt[6] = {};
    ASSERT_EQ(::read(output[0], prompt, 6), 6);  // on its way before the read blocks
    EXPECT_EQ(std::string(prompt, 6), "Unesi\n");
    // Time for a skip that returned too early to set `done`; a correct one is still blocked in its
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done);
    // The x ends the skip without being consumed: the word read after the join still finds it.
    ASSERT_EQ(::write(input[1], "x\n", 2), 2);
    request.join();
    EXPECT_EQ(n, 5);
    std::string word;
    EXPECT_TRUE(read_word(reader, word));
    EXPECT_EQ(word, "x");
    for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
}

TEST(Writer, WritesEveryShapeInOrder) {
    int fd = memory_file("");
    Writer writer(fd, failure::output_failed, writer_buffer);
    writer.text("cao");
    writer.character(' ');
    writer.line("cao");
    // The minimum has no positive counterpart in its type, so a writer that simply negated it
    // would overflow. The same edge is tried in 64 bits below.
    writer.integer(std::int32_t{-2147483647 - 1});
    writer.character(' ');
    writer.integer(std::uint32_t{4294967295u});
    writer.character(' ');
    writer.integer(std::numeric_limits<std::int64_t>::min());
    writer.character(' ');
    writer.integer(std::numeric_limits<std::uint64_t>::max());
    writer.character(' ');
    writer.integer(std::int32_t{0});
    writer.fill('.', 3);
    writer.repeat("*A", 2);
    // An empty piece writes nothing whatever the count.
    writer.repeat("", 5);
    writer.fill('x', 0);
    // A count that came out negative is none, never 2^64 bytes.
    writer.fill('x', -1);
    writer.repeat("*A", -3);
    // The most negative count cannot be negated either; it too must come out as none.
    writer.repeat("*A", std::numeric_limits<std::int64_t>::min());
    writer.flush();
    EXPECT_EQ(contents(fd),
              "cao cao\n-2147483648 4294967295 -9223372036854775808 18446744073709551615 "
              "0...*A*A");
    ::close(fd);
}

// Short texts are copied in overlapping pieces of fixed sizes: every length
// up to a few pieces comes out whole.
TEST(Writer, TextsOfEveryShortLengthAreWhole) {
    int fd = memory_file("");
    Writer writer(fd, failure::output_failed, writer_buffer);
    // The 62 characters all differ, so a piece copied to the wrong offset changes the text.
    const std::string source = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string expected;
    for (std::size_t length = 0; length <= source.size(); ++length) {
        writer.text(std::string_view(source).substr(0, length));
        // The bar is not in the source: a text one character too long or too short moves it.
        writer.character('|');
        expected += source.substr(0, length) + '|';
    }
    writer.flush();
    EXPECT_EQ(contents(fd), expected);
    ::close(fd);
}

// Runs are laid in blocks: every length around a block's edge, for pieces
// shorter and longer than a block, comes out whole.
TEST(Writer, RunsOfEveryLengthAreWhole) {
    int fd = memory_file("");
    Writer writer(fd, failure::output_failed, writer_buffer);
    // Lengths 1, 2, 3, 64 and 66. The long pieces end in a letter of their own, so a run laid out
    // of step shows.
    const std::string pieces[] = {"*", "*A", "* \n", std::string(63, 'a') + "b", std::string(65, 'c') + "d"};
    std::string expected;
    for (const std::string& piece : pieces) {
        for (int count = 0; count < 200; ++count) {
            writer.repeat(piece, count);
            writer.character('|');
            for (int i = 0; i < count; ++i) expected += piece;
            expected += '|';
        }
    }
    writer.flush();
    // Compared inside EXPECT_TRUE because the text is about 2.7 million characters, which
    // EXPECT_EQ would print on failure.
    EXPECT_TRUE(contents(fd) == expected);
    ::close(fd);
}

TEST(Writer, LongRunsCrossTheBufferWhole) {
    int fd = memory_file("");
    Writer writer(fd, failure::output_failed, writer_buffer);
    // More than two buffers' worth, and the odd 7 keeps the runs from ending on a buffer's edge,
    // so later pieces and integers are cut by it at varying places.
    const std::uint64_t runs = Writer::capacity * 2 + 7;
    writer.text("<");
    writer.fill(' ', runs);
    writer.repeat("*-", runs);
    writer.repeat("abc", runs);
    for (int i = 0; i < 20000; ++i) writer.integer(std::int32_t{1000000 + i});
    writer.flush();

    std::string expected = "<";
    expected.append(runs, ' ');  // not operator+, which GCC 12 warns of wrongly (-Wrestrict)
    for (std::uint64_t i = 0; i < runs; ++i) expected += "*-";
    for (std::uint64_t i = 0; i < runs; ++i) expected += "abc";
    for (int i = 0; i < 20000; ++i) expected += std::to_string(1000000 + i);
    EXPECT_EQ(contents(fd), expected);
    ::close(fd);
}

// Integers are written in groups of eight digits below the leading ones;
// every group boundary and a spread of values must match std::to_chars.
TEST(Writer, IntegersMatchToChars) {
    std::vector<std::uint64_t> values = {0, 1, 9, 10, 99, 100};
    // The last power used is 10^18, and power * 10 is then 10^19, which still fits below 2^64,
    // about 1.8 * 10^19. One more round would overflow.
    for (std::uint64_t power = 10; power <= 10'000'000'000'000'000'000u / 10; power *= 10) {
        // The neighbours of each power are where the digit count changes: for 100 these are 99,
        // 100, 101 and 999.
        values.insert(values.end(), {power - 1, power, power + 1, power * 10 - 1});
    }
    values.push_back(std::numeric_limits<std::uint64_t>::max());
    for (std::uint64_t x = 88172645463325252u, i = 0; i < 20000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;  // xorshift: every magnitude
        // Shifting by 0 to 63 bits spreads the values from full 64-bit numbers down to single
        // bits; unshifted, nearly all would have 18 to 20 digits.
        values.push_back(x >> (i % 64));
    }

    int fd = memory_file("");
    Writer writer(fd, failure::output_failed, writer_buffer);
    std::string expected;
    auto expect = [&](auto value) {
        // The longest texts, such as -9223372036854775808, take 20 characters. No terminator is
        // written, so the end comes from the returned pointer.
        char text[24];
        expected.append(text, std::to_chars(text, text + sizeof text, value).ptr);
        expected += ' ';
    };
    for (std::uint64_t value : values) {
        auto as_signed = static_cast<std::int64_t>(value);
        // Subtracted while unsigned, where wrapping is defined; negating the signed minimum would
        // overflow.
        auto negated = static_cast<std::int64_t>(0 - value);
        writer.integer(value);
        writer.character(' ');
        writer.integer(as_signed);
        writer.character(' ');
        writer.integer(negated);
        writer.character(' ');
        expect(value);
        expect(as_signed);
        expect(negated);
    }
    writer.flush();
    EXPECT_EQ(contents(fd), expected);
    ::close(fd);
}

// A large output into a pipe grows the pipe so the reader can drain it
// while the writer goes on; a small one leaves the pipe alone.
TEST(Writer, LargeOutputGrowsItsPipe) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    int before = ::fcntl(pipe_fds[1], F_GETPIPE_SZ);
    // Drains the pipe at the same time, as the large flush could otherwise block on a full pipe
    // with nobody reading. The loop ends when the write end is closed.
    std::thread reader([&] {
        char buffer[65536];
        while (::read(pipe_fds[0], buffer, sizeof buffer) > 0) {
        }
    });
    {
        Writer writer(pipe_fds[1], failure::output_failed, writer_buffer);
        writer.text("small");
        writer.flush();
        EXPECT_EQ(::fcntl(pipe_fds[1], F_GETPIPE_SZ), before);
        // Three buffers' worth is enough to count as large, where the five bytes before it left
        // the size alone.
        writer.fill('x', 3 * Writer::capacity);
        writer.flush();
    }
    EXPECT_EQ(::fcntl(pipe_fds[1], F_GETPIPE_SZ), static_cast<int>(16 * Writer::capacity));
    ::close(pipe_fds[1]);
    // Joined only after the write end is closed: before that the thread would wait in its read for
    // ever.
    reader.join();
    ::close(pipe_fds[0]);
}

TEST(Writer, NothingIsWrittenBeforeFlush) {
    int fd = memory_file("");
    Writer writer(fd, failure::output_failed, writer_buffer);
    EXPECT_FALSE(writer.pending());
    writer.text("abc");
    EXPECT_TRUE(writer.pending());
    // The file is still empty, so this look leaves the shared offset at 0 and the flush below
    // writes from the start.
    EXPECT_EQ(contents(fd), "");
    writer.flush();
    EXPECT_FALSE(writer.pending());
    EXPECT_EQ(contents(fd), "abc");
    ::close(fd);
}

}  // namespace
