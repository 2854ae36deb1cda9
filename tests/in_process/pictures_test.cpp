// The picture families' shared drawings, in-process.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "pictures/diamond.hpp"

namespace {

// What `draw` writes into a writer over a file in memory.
template <typename Draw>
std::string drawn(Draw draw) {
    int fd = ::memfd_create("pictures_test", 0);
    // Static, so successive calls reuse one buffer; each call flushes its own writer before it
    // reads the bytes back.
    static char writer_buffer[console::Writer::capacity];
    console::Writer out(fd, failure::output_failed, writer_buffer);
    draw(out);
    // Without this, output still held in the writer's buffer would be missing from what is read
    // back.
    out.flush();
    std::string bytes;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// Every line without the spaces that end it.
std::string without_trailing_spaces(std::string text) {
    // Each pass erases one space in front of a newline, so a row ending in three spaces takes
    // three passes; spaces elsewhere in a row stay.
    for (std::size_t at; (at = text.find(" \n")) != std::string::npos;) text.erase(at, 1);
    return text;
}

std::string diamond_drawn(std::int64_t n, diamond::Figure figure) {
    return drawn([&](console::Writer& out) { diamond::draw(out, n, figure); });
}

using diamond::Newline;
using diamond::Rows;

TEST(Diamond, PaddedRowsAreTheTrimmedRowsWithTrailingSpaces) {
    for (std::int64_t n = 1; n <= 30; ++n) {
        std::string trimmed = diamond_drawn(n, {.rows = Rows::trimmed});
        std::string padded = diamond_drawn(n, {.rows = Rows::padded});
        EXPECT_EQ(without_trailing_spaces(padded), trimmed) << "n = " << n;
        // 2n - 1 rows, each 2n - 1 wide and a newline.
        EXPECT_EQ(padded.size(), static_cast<std::size_t>((2 * n - 1) * 2 * n)) << "n = " << n;
    }
}

TEST(Diamond, NewlineBeforeEachRowMovesEveryNewlineAheadOfItsRow) {
    for (std::int64_t n = 1; n <= 30; ++n) {
        std::string after = diamond_drawn(n, {.rows = Rows::padded});
        std::string before = diamond_drawn(n, {.rows = Rows::padded, .newline = Newline::before_each_row});
        ASSERT_EQ(after.back(), '\n');
        after.pop_back();
        // One newline is taken off the end and one put in front, so rows a and b go from "a\nb\n"
        // to "\na\nb".
        EXPECT_EQ(before, std::string("\n").append(after)) << "n = " << n;
    }
}

TEST(Diamond, NoRowForNOfZeroOrLess) {
    const std::int64_t none_drawn[] = {0, -1, -2147483648};
    for (std::int64_t n : none_drawn) {
        EXPECT_EQ(diamond_drawn(n, {}), "") << "n = " << n;
        // The newline-first form is tried as well, because a newline written ahead of the rows
        // would show up here even with no row drawn.
        EXPECT_EQ(diamond_drawn(n, {.rows = Rows::padded, .newline = Newline::before_each_row}), "") << "n = " << n;
    }
}

}  // namespace
