#pragma once

// The conventions every program of the suite shares: how it reads its
// integers from standard input, how it writes answers and rejections, and
// how it ends.

#include <unistd.h>

#include <cstdint>
#include <string_view>

#include "failure.hpp"
#include "reader.hpp"
#include "rejection.hpp"
#include "writer.hpp"

namespace console {

// A failed write to standard output ends the run: the unread input goes
// back, one line goes to standard error, and the status is 74.
[[noreturn]] void output_failed(int error);

// The buffers stand apart from the streams: inside them, next to non-zero
// members, they would put 128 KiB of zeros into every program file.
inline char out_buffer[Writer::capacity];
inline char in_buffer[Reader::capacity];
inline constinit Writer out{STDOUT_FILENO, output_failed, out_buffer};
inline constinit Reader in{STDIN_FILENO, in_buffer, &out};

// Read requests on standard input. When a number is missing its variable
// keeps its value, and so do the variables after it in the same request.
inline void read_decimal(std::int32_t& n) {
    in.decimal(n);
}
inline void read_prefixed(std::int32_t& n) {
    in.prefixed(n);
}
inline void read_unsigned(std::uint32_t& n) {
    in.unsigned_decimal(n);
}
inline void read_decimals(std::int32_t& a, std::int32_t& b) {
    in.decimal(a) && in.decimal(b);
}
inline void read_decimals(std::int32_t& a, std::int32_t& b, std::int32_t& c) {
    in.decimal(a) && in.decimal(b) && in.decimal(c);
}
// "%d \n": the number, then all white space after it. At a terminal this
// waits for a further non-blank character or the end of the input.
inline void read_decimal_skipping_trailing(std::int32_t& n) {
    if (in.decimal(n)) in.skip_space();
}

// A fixed text and a newline, written before the first read; none if empty.
inline void prompt(std::string_view text) {
    if (!text.empty()) out.line(text);
}

enum class Read { decimal, prefixed };
inline void read(Read kind, std::int32_t& n) {
    kind == Read::prefixed ? read_prefixed(n) : read_decimal(n);
}

// The rejection marker -1: "-1\n", "-1", or "-1 \n"; nothing for a program
// that rejects by its status alone, or never.
inline void reject(Rejection form) {
    switch (form) {
        case Rejection::line:
            return out.text("-1\n");
        case Rejection::bare:
            return out.text("-1");
        case Rejection::spaced:
            return out.text("-1 \n");
        case Rejection::none:
        case Rejection::status_only:
            return;
    }
}

// An answer number between two fixed texts, as printf("before%dafter") has it.
struct NumberFormat {
    std::string_view before = "";
    std::string_view after = "";
};
inline constexpr NumberFormat number_bare{};                      // "%d"
inline constexpr NumberFormat number_line{.after = "\n"};         // "%d\n"
inline constexpr NumberFormat number_space{.after = " "};         // "%d "
inline constexpr NumberFormat number_space_line{.after = " \n"};  // "%d \n"

template <typename Integer>
void write(NumberFormat format, Integer value) {
    out.text(format.before);
    out.integer(value);
    out.text(format.after);
}

// The end of every run, whichever way it ends: what is pending is written,
// the input read ahead goes back, and the status is handed on for main to
// return.
inline int finish(int status) {
    out.flush();
    in.give_back();
    return status;
}

}  // namespace console
