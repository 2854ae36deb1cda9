/*
 * Draws the diamond in trimmed rows, each ended by a newline; n below 1 is rejected, also with
 * status 0.
 */
#include "diamond.hpp"

int program_main() {
    return diamond::run({
        .accepted = picture::positive,
        .rejection = console::Rejection::line,
        .figure = {.rows = diamond::Rows::trimmed, .newline = diamond::Newline::after_each_row},
        .answer_status = 0,
        .rejection_status = 0,
    });
}
