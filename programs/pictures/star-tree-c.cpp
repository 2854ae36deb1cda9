/*
 * Prompts for the number of rows and draws the tree with the plain indent, so its bottom row
 * starts at the left margin.
 */
#include "star_tree.hpp"

int program_main() {
    return road::run(
        star_tree::Member{
            .prompt = "Unesi broj redova jelkice",
            .accepted = picture::positive,
            .rejection = console::Rejection::line,
            .answer = {.indent = star_tree::Indent::plain},
            .answer_status = console::not_significant,
            .rejection_status = console::not_significant,
        },
        star_tree::draw);
}
