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
    return "";
}

// "0" to "255", into `digits`.
constexpr std::string_view status_text(int status, char (&digits)[4]) {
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
    sink(value == catalog::not_significant ? std::string_view("not significant") : status_text(value, digits));
}

template <typename Sink>
constexpr void statuses(const catalog::Program& program, Sink sink) {
    status(program.status, sink);
    sink(" when it answers");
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

// The whole of `program --help`.
template <typename Sink>
constexpr void help(const catalog::Program& program, Sink sink) {
    constexpr std::string_view indent = "                 ";
    sink(program.name);
    sink(" - ");
    answers(program, sink);
    sink("\n\nReads            ");
    sink(reads(program.input));
    sink(program.input == catalog::Input::data_file ? "\nExample file     " : "\nExample input    ");
    visible::write(program.example_input, sink, true, indent);
    sink("\nOutput           ");
    visible::write(program.example_output, sink, true, indent);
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
    if (program.input != catalog::Input::nothing && program.input != catalog::Input::data_file) sink(" < input");
    sink("    (--help: this text; --version: the suite's version; man ");
    sink(program.name);
    sink(": more)\n");
}

}  // namespace describe
