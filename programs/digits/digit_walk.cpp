#include "digit_walk.hpp"

#include "road.hpp"

namespace {

// Counts one more than the divisions by 10 it takes to bring a down to 1 or
// less, dividing at least once; so it is not the number of digits: 9 and 19
// give 2, 20 gives 3.
std::int32_t brojCifara(std::int32_t a) {
    std::int32_t count = 1;
    do {
        ++count;
        a /= 10;
    } while (a > 1);
    return count;
}

std::int32_t noviBroj(std::int32_t n) {
    return brojCifara(n);
}

// A walk over the number's 32 bits taken unsigned, however it was read.
template <std::uint32_t (*walk)(std::uint32_t)>
std::uint32_t unsigned_walk(std::int32_t n) {
    return walk(static_cast<std::uint32_t>(n));
}

}  // namespace

int program_main() {
    constexpr std::string_view way =
        road::way_among(road::self, {"neighbour pair sum", "merged", "leading digit", "brojCifara"});
    if constexpr (way == "neighbour pair sum") {
        return road::run(road::self, unsigned_walk<digit_walk::neighbour_pair_sum>);
    } else if constexpr (way == "merged") {
        return road::run(road::self, unsigned_walk<digit_walk::merged>);
    } else if constexpr (way == "leading digit") {
        return road::run(road::self, unsigned_walk<digit_walk::leading_digit>);
    } else {
        return road::run(road::self, noviBroj);
    }
}
