#include "smallest_arrangement.hpp"

namespace {

constexpr road::NumberMember member{
    .prompt = "Uneti pozitivan trocifren broj:",
    .accepted = smallest_arrangement::three_digits,
    .rejection = console::Rejection::line,
    .answer = {.before = "Najmanji trocifren broj sacinjen od datih cifara je ", .after = "\n"},
    .answer_status = 0,
    .rejection_status = -1,
};

// It tests for each of the six orders of the digits with strict comparisons,
// except that the order high, middle, low also allows equal digits; so a
// repeated digit is answered only when no digit is higher than the one to its
// left, and for the others nothing is written.
bool answered(std::int32_t n) {
    const std::int32_t hundreds = n / 100 % 10, tens = n / 10 % 10, ones = n % 10;
    const bool all_different = hundreds != tens && tens != ones && hundreds != ones;
    return all_different || (hundreds >= tens && tens >= ones);
}

}  // namespace

int program_main() {
    return road::run(member, [](std::int32_t n) {
        if (answered(n)) console::write(member.answer, smallest_arrangement::smallest(n));
    });
}
