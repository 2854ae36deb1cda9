#pragma once

// A program run on the example of its catalog row: its input on standard
// input, or for grade-report as ucenici.txt in a working directory of its own.

#include "catalog.hpp"
#include "run_program.hpp"

namespace testing_support {

RunResult run_example(const catalog::Program& program);

}  // namespace testing_support
