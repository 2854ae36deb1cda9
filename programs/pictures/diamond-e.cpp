/*
 * Draws the diamond in rows 2n - 1 wide, trailing spaces included, each ended by a newline; n
 * below 1 ends with 1.
 */
#include "diamond.hpp"

int program_main() {
    return road::run(
        diamond::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::bare,
            .answer = {.rows = diamond::Rows::padded, .newline = diamond::Newline::after_each_row},
            .answer_status = 0,
            .rejection_status = 1,
        },
        diamond::draw);
}
