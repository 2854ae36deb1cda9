#include "smallest_arrangement.hpp"

namespace {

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
    constexpr std::string_view way = road::way_among(road::self, {"", "only some repeated digits", "digit by digit"});
    if constexpr (way == "only some repeated digits") {
        return road::run(road::self, [](std::int32_t n) {
            if (answered(n)) road::write(road::self.answer, smallest_arrangement::smallest(n));
        });
    } else if constexpr (way == "digit by digit") {
        // So a low 0 stays: 102 gives 012.
        return road::run(road::self, [](std::int32_t n) {
            const auto [low, middle, high] = smallest_arrangement::ascending(n);
            console::out.integer(low);
            console::out.integer(middle);
            console::out.integer(high);
        });
    } else {
        return road::run(road::self, smallest_arrangement::smallest);
    }
}
