/*
 * Prompts, then answers by digit shape: the run 12345 gives its sum 15, the zigzag 13254 its
 * product 120, and 11234 itself.
 */
#include "run_zigzag.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .prompt = "Unesite petocifren broj",
            .accepted = run_zigzag::five_digits,
            .rejection = console::Rejection::line,  // -1 in the answer format: the same bytes
            .answer = console::number_line,
            .answer_status = console::not_significant,
            .rejection_status = console::not_significant,
        },
        run_zigzag::answer);
}
