#include "diamond.hpp"

int program_main() {
    return diamond::run({
        .prompt = "Unesite broj n>0 ",
        .accepted = picture::positive,
        .rejection = console::Rejection::bare,
        .figure = {.rows = diamond::Rows::padded, .newline = diamond::Newline::before_each_row},
        .answer_status = console::not_significant,
        .rejection_status = console::not_significant,
    });
}
