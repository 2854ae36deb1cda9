#include "run_zigzag.hpp"

int program_main() {
    return road::run(
        road::NumberMember{
            .accepted = {10000, 100000},  // 100000 fits no pattern and is answered with itself
            .rejection = console::Rejection::line,
            .answer = console::number_line,
            .answer_status = 0,
            .rejection_status = 0,
        },
        run_zigzag::answer);
}
