/*
 * Reads n in the prefixed mode and draws the triangle from 1 up; a rejected n gets a line and
 * status -1.
 */
#include "striped_triangle.hpp"

int program_main() {
    return road::run(
        picture::Member{
            .read = console::Read::prefixed,
            .accepted = picture::positive,
            .rejection = console::Rejection::line,
            .answer_status = 0,
            .rejection_status = -1,
        },
        striped_triangle::draw);
}
