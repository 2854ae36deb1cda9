#pragma once

// The inputs a program is judged on: its documented example, a fixed table
// of boundary inputs for its input shape, and seeded generated ones.

#include <cstdint>
#include <string>
#include <vector>

#include "catalog.hpp"

namespace check {

struct Case {
    std::string id;     // "example", "boundary-7", "generated-12"
    std::string input;  // standard input, or ucenici.txt for a data-file program
    bool no_data_file = false;
    bool generated = false;
};

// Numbers at the edges of the ranges the programs test, as text.
const std::vector<std::string>& boundary_numbers();

std::vector<Case> fixed_cases(const catalog::Program& program);
Case generated_case(const catalog::Program& program, std::uint64_t seed, int index);
std::vector<Case> all_cases(const catalog::Program& program, std::uint64_t seed, int generated);

}  // namespace check
