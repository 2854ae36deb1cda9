// Every program's cases for a seed, as bytes on standard output: built with
// each compiler, the outputs must be equal.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "cases.hpp"

int main(int argc, char** argv) {
    std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 1;
    int generated = argc > 2 ? std::atoi(argv[2]) : 40;
    std::printf("seed %" PRIu64 "\n", seed);
    for (const catalog::Program& program : catalog::programs) {
        for (const check::Case& c : check::all_cases(program, seed, generated)) {
            std::printf("%.*s %s %zu%s\n", static_cast<int>(program.name.size()), program.name.data(), c.id.c_str(),
                        c.bytes.size(), c.no_data_file ? " no-file" : "");
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), stdout);
            std::printf("\n");
        }
    }
    return 0;
}
