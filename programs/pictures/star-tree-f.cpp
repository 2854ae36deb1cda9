/*
 * Draws the tree with the wide indent, so even its bottom row starts one space in.
 */
#include "star_tree.hpp"

int program_main() {
    return star_tree::run({
        .accepted = picture::positive,
        .rejection = console::Rejection::line,
        .figure = {.indent = star_tree::Indent::wide},
        .answer_status = 0,
        .rejection_status = console::not_significant,
    });
}
