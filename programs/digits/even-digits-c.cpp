/*
 * Prompts for a number, lowers its odd digits and writes the result after a fixed phrase; a
 * leading 1 disappears, so 1234 gives 224.
 */
#include "even_digits.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .prompt = "Unesi cetvorocifren broj",
            .accepted = even_digits::four_digits,
            .rejection = console::Rejection::line,
            .answer = {.before = "Dobijeni broj je ", .after = "\n"},
            .answer_status = console::not_significant,
            .rejection_status = console::not_significant,
        },
        even_digits::lowered);
}
