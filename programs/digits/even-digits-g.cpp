/*
 * Lowers each odd digit by one, so 3579 gives 2468; a rejection ends with 1, an answer with 0.
 */
#include "even_digits.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .accepted = even_digits::four_digits,
            .rejection = console::Rejection::line,
            .answer = console::number_line,
            .answer_status = 0,
            .rejection_status = 1,
        },
        even_digits::lowered);
}
