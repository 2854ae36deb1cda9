#pragma once

// One end-to-end case per row: a program, its standard input, the exact bytes
// it must write and the status the shell must see. Each family's table
// instantiates ProgramTable with its rows.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "run_program.hpp"

struct ProgramCase {
    const char* program;
    std::string input;
    std::string output;
    int status;
};

// A picture program's input and the rows it draws, with · for each space.
struct Drawing {
    const char* input;
    const char* rows;
};

inline void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.program << " <<< " << testing::PrintToString(c.input);
}

class ProgramTable : public testing::TestWithParam<ProgramCase> {};

// Test names such as even_digits_a_3 keep failures easy to find.
std::string case_name(const testing::TestParamInfo<ProgramCase>& info);
