/*
 * Turns one catalog row into help text by handing a sink string pieces in the order they are to
 * appear. help lays out the page and calls answers, reads, reading, rejection and statuses for its
 * sections; the status wording comes from status, which rejection and statuses share. Numbers are
 * formatted into small stack arrays, so a sink must use or copy a piece before it returns. Sinks
 * are passed by value, so one that accumulates text has to refer to storage outside itself.
 */
#pragma once

// A program's row of the catalog as text: what it answers, what it reads,
// its example and its statuses. Written through a sink, allocating nothing,
// so each program's --help and the documentation tools share it.

#include <cstdint>
#include <string_view>

#include "catalog.hpp"
#include "visible.hpp"

namespace describe {

constexpr std::string_view reads(catalog::Input input) {
    switch (input) {
        case catalog::Input::nothing:
            return "nothing; standard input is left unread";
        case catalog::Input::one_number:
            return "one integer from standard input";
        case catalog::Input::picture_size:
            return "one integer n from standard input, the size of the picture";
        case catalog::Input::two_numbers:
            return "two integers from standard input";
        case catalog::Input::three_numbers:
            return "three integers from standard input";
        case catalog::Input::table_then_block:
            return "from standard input: rows and columns, the table row by row, then the "
                   "block's p rows and q columns";
        case catalog::Input::table:
            return "from standard input: columns and rows, then the table row by row";
        case catalog::Input::data_file:
            return "the file ucenici.txt in the working directory: a pupil count, then for each "
                   "pupil a name and up to nine grades";
    }
    // Reached only by a value that no case names. Without a default, a compiler can warn when a
    // new enumerator has no case.
    return "";
}

// How each integer is read, as scanf's request for it reads it.
constexpr std::string_view read_kind(catalog::Read read) {
    switch (read) {
        case catalog::Read::decimal:
            return "as scanf(\"%d\") reads it: white space skipped, an optional sign, decimal digits; the "
                   "character after them stays unread";
        case catalog::Read::prefixed:
            return "as scanf(\"%i\") reads it: white space skipped, an optional sign, then 0x or 0X for "
                   "hexadecimal, a leading 0 for octal (010 is 8), else decimal";
        case catalog::Read::unsigned_decimal:
            return "as scanf(\"%u\") reads it: white space skipped, an optional sign, decimal digits, as "
                   "unsigned 32 bits (-1 is 4294967295)";
        case catalog::Read::decimal_trailing_skip:
            return "as scanf(\"%d \\n\") reads it: a decimal number, then all white space after it, so at a "
                   "terminal it waits for a further non-blank character or the end of the input";
    }
    return "";
}

// A signed 32-bit number in decimal, into `digits`.
constexpr std::string_view number_text(std::int32_t value, char (&digits)[12]) {
    // Widened to 64 bits before negating, because -2147483648 has no positive counterpart in 32
    // bits.
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    // Filled from the end backwards, since division yields the last digit first. Twelve bytes hold
    // the longest text, "-2147483648", with one to spare; no terminator is written.
    std::size_t at = sizeof digits;
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) digits[--at] = '-';
    // The view points into the caller's array, usually not at its start: -45 leaves at = 9 and a
    // length of 3. It is valid only while that array lives and is not refilled.
    return {digits + at, sizeof digits - at};
}

// "1000 to 9999", "1 or more", "at most 5".
template <typename Sink>
constexpr void range(const catalog::Range& accepted, Sink sink) {
    char low[12], high[12];
    constexpr catalog::Range every{};
    // Bounds equal to those of a default Range count as open. A range open at both ends would land
    // here and print its lowest bound, so rejection handles that case before calling.
    if (accepted.highest == every.highest) {
        sink(number_text(accepted.lowest, low));
        sink(" or more");
    } else if (accepted.lowest == every.lowest) {
        sink("at most ");
        sink(number_text(accepted.highest, high));
    } else {
        sink(number_text(accepted.lowest, low));
        sink(" to ");
        sink(number_text(accepted.highest, high));
    }
}

// "0" to "255", into `digits`.
constexpr std::string_view status_text(int status, char (&digits)[4]) {
    // The length is settled first so that the digits, produced last to first, start at index 0:
    // 255 fills digits[2], [1], then [0]. Values must lie in 0 to 999; a negative one would not
    // give digits.
    int length = status >= 100 ? 3 : status >= 10 ? 2 : 1;
    for (int i = length - 1; i >= 0; --i, status /= 10) digits[i] = static_cast<char>('0' + status % 10);
    return {digits, static_cast<std::size_t>(length)};
}

// The family's answer, then what sets this member apart.
template <typename Sink>
constexpr void answers(const catalog::Program& program, Sink sink) {
    sink(program.family);
    if (!program.detail.empty()) {
        sink("; ");
        sink(program.detail);
    }
}

// "0", "255", or "not significant" for a status nothing relies on.
template <typename Sink>
constexpr void status(int value, Sink sink) {
    char digits[4];
    // Only the chosen branch is evaluated, so the not_significant marker never reaches
    // status_text.
    sink(value == catalog::not_significant ? std::string_view("not significant") : status_text(value, digits));
}

template <typename Sink>
constexpr void statuses(const catalog::Program& program, Sink sink) {
    status(program.status, sink);
    sink(" when it answers");
    // Tests the status, not program.rejection, so a row without a rejection must also hold
    // no_rejection here or the text would mention one.
    if (program.rejection_status != catalog::no_rejection) {
        sink(", ");
        status(program.rejection_status, sink);
        sink(" when it rejects its input");
    }
    char digits[4];
    sink(", ");
    sink(status_text(catalog::write_failure_status, digits));
    sink(" when standard output cannot be written (this suite's choice)");
}

// What it writes for input outside its accepted range, and whether it
// stops there; nothing for a program that takes every input.
template <typename Sink>
constexpr void rejection(const catalog::Program& program, Sink sink) {
    using catalog::Rejection;
    if (program.rejection == Rejection::none) return;
    constexpr catalog::Range every{};
    // With both bounds open no number is outside the range, so the wording stays general.
    if (program.accepted.lowest == every.lowest && program.accepted.highest == every.highest) {
        sink("input it does not accept");
    } else {
        sink("a number outside ");
        range(program.accepted, sink);
    }
    // Shared by the two endings below. An insignificant status gets its own phrase, as "with
    // status not significant" would read badly.
    auto stops = [&] {
        if (program.rejection_status == catalog::not_significant) {
            sink("it stops (its status not significant)");
        } else {
            sink("it stops with status ");
            status(program.rejection_status, sink);
        }
    };
    // goes_on is not consulted for this kind: it is always described as stopping.
    if (program.rejection == Rejection::status_only) {
        sink(": nothing written, and ");
        stops();
        return;
    }
    sink(": ");
    // Passed through visible::write because the three forms differ only in trailing space and
    // newline. Any remaining kind falls to "-1\n".
    visible::write(program.rejection == Rejection::bare     ? std::string_view("-1")
                   : program.rejection == Rejection::spaced ? std::string_view("-1 \n")
                                                            : std::string_view("-1\n"),
                   sink);
    if (program.goes_on) {
        sink(", then it goes on with the number as read");
    } else {
        sink(", then ");
        stops();
    }
}

// How it reads: each integer's request, and what a read that finds none leaves.
template <typename Sink>
constexpr void reading(const catalog::Program& program, Sink sink) {
    if (program.input == catalog::Input::nothing) return;
    // Leaves before program.read and set_before_read are looked at, so neither affects the text
    // for a data file.
    if (program.input == catalog::Input::data_file) {
        sink("each number of the file as scanf(\"%d\") reads it, each name as \"%s\" does");
        return;
    }
    sink("each integer ");
    sink(read_kind(program.read));
    // scanf leaves its argument untouched when it finds no integer, so a variable set beforehand
    // keeps its value.
    if (program.set_before_read) sink("; no integer at all reads as 0");
}

// The whole of `program --help`.
template <typename Sink>
constexpr void help(const catalog::Program& program, Sink sink) {
    // As wide as the padded section labels, so that it matches the column where their text starts.
    constexpr std::string_view indent = "                 ";
    sink(program.name);
    sink(" - ");
    answers(program, sink);
    sink("\n\nReads            ");
    sink(reads(program.input));
    // The same test as in reading, as the one for "Rejects" below matches rejection; a label is
    // thus never printed without its text.
    if (program.input != catalog::Input::nothing) {
        sink("\nRead as          ");
        reading(program, sink);
    }
    if (!program.prompt.empty()) {
        sink("\nPrompt           ");
        visible::write(program.prompt, sink);
        sink(visible::newline);
        sink(", before it reads");
    }
    if (program.rejection != catalog::Rejection::none) {
        sink("\nRejects          ");
        rejection(program, sink);
    }
    sink(program.input == catalog::Input::data_file ? "\nExample file     " : "\nExample input    ");
    visible::write(program.example_input, sink, true, indent);
    sink("\nOutput           ");
    visible::write(program.example_output, sink, true, indent);
    // The legend takes its marks from visible, so it stays in step with the examples above it.
    sink("\n                 (");
    sink(visible::space);
    sink(" is a space, ");
    sink(visible::newline);
    sink(" a newline; without a ");
    sink(visible::newline);
    sink(" at its end there is no final newline)\nStatus           ");
    statuses(program, sink);
    sink("\n\nUsage: ");
    sink(program.name);
    // A data file is opened by name, not redirected, so the usage line shows "< input" only for
    // programs that read standard input.
    if (program.input != catalog::Input::nothing && program.input != catalog::Input::data_file) sink(" < input");
    sink("    (--help: this text; --version: the suite's version; man ");
    sink(program.name);
    sink(": more)\n");
}

}  // namespace describe
