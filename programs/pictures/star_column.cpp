#include "road.hpp"

namespace {

// One pass of ten lines, the first set n - 1 spaces in; nothing for n of 0 or less.
void draw_column(console::Writer& out, std::int64_t n) {
    if (n <= 0) return;
    out.fill(' ', n - 1);
    out.repeat("*\n", 4);
    out.repeat("* \n", 6);
}

}  // namespace

int program_main() {
    road::way_among(road::self, {""});
    return road::run(road::self, draw_column);
}
