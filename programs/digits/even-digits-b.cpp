/*
 * Answers with the odd digits lowered, ending with 0 after an answer and -1 after a rejection.
 */
#include "even_digits.hpp"

int program_main() {
    return even_digits::run({
        .accepted = even_digits::four_digits,
        .rejection = console::Rejection::line,
        .answer = console::number_line,
        .answer_status = 0,
        .rejection_status = -1,
    });
}
