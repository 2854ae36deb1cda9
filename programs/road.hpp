#pragma once

// The road of one run of a program that reads one number: the prompt, the
// read, the range test with its rejection, then the answer, all as the
// program's row of the catalog gives them. A family's source picks the way
// its row names and hands it to `run`; the shared entry writes what is
// pending whichever way the run ends.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "catalog.hpp"
#include "console.hpp"

namespace road {

// Where a row says its status is not significant, the suite's programs end
// with 0: any status would do, and 0 is what a shell reads as success.
inline constexpr int status_where_not_significant = 0;

constexpr int exit_status(int row_status) {
    return row_status == catalog::not_significant ? status_where_not_significant : row_status;
}

#ifdef SUITE_PROGRAM
// The row of the program being built, picked while compiling.
inline constexpr catalog::Program self = catalog::find(SUITE_PROGRAM);
#endif

// Not constexpr, so a row naming a way its family does not have fails to compile.
void not_a_way_of_this_family();

// The row's way, checked against the ways its family has.
consteval std::string_view way_among(const catalog::Program& row, std::initializer_list<std::string_view> ways) {
    for (std::string_view way : ways)
        if (way == row.way) return way;
    not_a_way_of_this_family();
    return "";
}

// Every read request of one number; an unsigned read keeps its 32 bits in n.
inline void read(catalog::Read kind, std::int32_t& n) {
    switch (kind) {
        case catalog::Read::decimal:
            return console::read_decimal(n);
        case catalog::Read::prefixed:
            return console::read_prefixed(n);
        case catalog::Read::decimal_trailing_skip:
            return console::read_decimal_skipping_trailing(n);
        case catalog::Read::unsigned_decimal: {
            std::uint32_t read = static_cast<std::uint32_t>(n);
            console::read_unsigned(read);
            n = static_cast<std::int32_t>(read);
            return;
        }
    }
}

template <typename Integer>
void write(catalog::Format format, Integer value) {
    console::write(console::NumberFormat{format.before, format.after}, value);
}

// `answering` is one of:
// - `draw(out, n)`, a figure drawn straight into the output. It gets n
//   widened to 64 bits, so that its row and column arithmetic holds for
//   every n a read can give;
// - `compute(n)`, whose number is written in the row's format;
// - `write(n)`, which writes the answer itself.
template <typename Answering>
int run(const catalog::Program& row, Answering answering) {
    console::prompt(row.prompt);
    std::int32_t n = 0;
    read(row.read, n);
    int status = row.status;
    if (!row.accepted.holds(n)) {
        console::reject(row.rejection);
        if (!row.goes_on) return exit_status(row.rejection_status);
        status = row.rejection_status;
    }
    if constexpr (std::is_invocable_v<Answering, console::Writer&, std::int64_t>) {
        answering(console::out, std::int64_t{n});
    } else if constexpr (std::is_void_v<std::invoke_result_t<Answering, std::int32_t>>) {
        answering(n);
    } else {
        write(row.answer, answering(n));
    }
    return exit_status(status);
}

}  // namespace road
