/*
 * Prompts, then draws rows 2n - 1 wide, each after its own newline, so the figure starts on a
 * fresh line and ends without a newline.
 */
#include "diamond.hpp"

int program_main() {
    return road::run(
        diamond::Member{
            .prompt = "Unesite broj n>0 ",
            .accepted = picture::positive,
            .rejection = console::Rejection::bare,
            .answer = {.rows = diamond::Rows::padded, .newline = diamond::Newline::before_each_row},
            .answer_status = console::not_significant,
            .rejection_status = console::not_significant,
        },
        diamond::draw);
}
