#include "diamond.hpp"

int program_main() {
    // A negative n goes on past its rejection and draws no row.
    return road::run(
        diamond::Member{
            .read = console::Read::prefixed,
            .accepted = picture::non_negative,
            .rejection = console::Rejection::spaced,
            .goes_on = true,
            .answer = {.rows = diamond::Rows::trimmed, .newline = diamond::Newline::after_each_row},
            .answer_status = 0,
            .rejection_status = 0,
        },
        diamond::draw);
}
