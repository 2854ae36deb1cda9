/*
 * Draws the striped triangle for n of 1 or more; a rejection ends with -1.
 */
#include "striped_triangle.hpp"

int program_main() {
    return striped_triangle::run({
        .accepted = picture::positive,
        .rejection = console::Rejection::bare,
        .answer_status = 0,
        .rejection_status = -1,
    });
}
