#include "run_zigzag.hpp"

namespace {

// Decides from the right-hand end, one comparison at a time, so a rising run
// may end on two equal digits and a zigzag may level out in its second half;
// those numbers get their sum or product where the family answers n.
std::int32_t answer_from_the_right(std::int32_t n) {
    const auto digits = run_zigzag::digits_of(n);
    const auto [d1, d2, d3, d4, d5] = digits;
    if (d5 < d4) {
        if (d4 < d3) return d3 < d2 && d2 < d1 ? run_zigzag::sum(digits) : n;
        return d3 < d2 && d2 > d1 ? run_zigzag::product(digits) : n;
    }
    if (d4 > d3) return d3 > d2 && d2 > d1 ? run_zigzag::sum(digits) : n;
    return d3 > d2 && d2 < d1 ? run_zigzag::product(digits) : n;
}

}  // namespace

int program_main() {
    constexpr std::string_view way = road::way_among(road::self, {"", "decided from the right"});
    if constexpr (way == "decided from the right") {
        return road::run(road::self, answer_from_the_right);
    } else {
        return road::run(road::self, run_zigzag::answer);
    }
}
