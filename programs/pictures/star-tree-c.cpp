#include "star_tree.hpp"

int program_main() {
    return star_tree::run({
        .prompt = "Unesi broj redova jelkice",
        .accepted = picture::positive,
        .rejection = console::Rejection::line,
        .figure = {.indent = star_tree::Indent::plain},
        .answer_status = console::not_significant,
        .rejection_status = console::not_significant,
    });
}
