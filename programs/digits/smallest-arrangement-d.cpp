/*
 * Prompts, then writes the digits in ascending order as one number, so 300 gives 3; answers and
 * rejections share status 0.
 */
#include "smallest_arrangement.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .prompt = "Uneti trocifren pozitivan broj:",
            .accepted = smallest_arrangement::three_digits,
            .rejection = console::Rejection::line,
            .answer = console::number_line,
            .answer_status = 0,
            .rejection_status = 0,
        },
        smallest_arrangement::smallest);
}
