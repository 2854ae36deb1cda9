#pragma once

// What each program answers, as the lists of all programs show it: ./run's
// list, each line on its own, and README's table, a family at a time.

#include <string>
#include <string_view>

#include "catalog.hpp"
#include "describe.hpp"

namespace program_list {

// Each program in words of its own: its family's answer and what sets it apart.
inline std::string answers(const catalog::Program& program) {
    std::string text;
    describe::answers(program, [&](std::string_view piece) { text += piece; });
    return text;
}

// A family is described once, at its first member, and its other members
// only by what sets them apart.
inline std::string in_list(const catalog::Program& program) {
    const catalog::Program* first = &program;
    while (first != catalog::programs && first[-1].family == program.family) --first;
    if (first == &program) return answers(program);
    return program.detail.empty() ? "likewise" : "likewise; " + std::string(program.detail);
}

}  // namespace program_list
