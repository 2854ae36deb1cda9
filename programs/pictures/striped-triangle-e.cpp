/*
 * Draws the triangle for n of 1 or more; a rejection is written bare and ends with -1.
 */
#include "striped_triangle.hpp"

int program_main() {
    return road::run(
        picture::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::bare,
            .answer_status = 0,
            .rejection_status = -1,
        },
        striped_triangle::draw);
}
