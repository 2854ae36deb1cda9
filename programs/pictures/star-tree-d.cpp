/*
 * Draws the tree with n - r spaces before row r; n below 1 is rejected, also with status 0.
 */
#include "star_tree.hpp"

int program_main() {
    return road::run(
        star_tree::Member{
            .accepted = picture::positive,
            .rejection = console::Rejection::line,
            .answer = {.indent = star_tree::Indent::plain},
            .answer_status = 0,
            .rejection_status = 0,
        },
        star_tree::draw);
}
