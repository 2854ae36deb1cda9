#pragma once

// One end-to-end case per row: a program, its standard input, the exact bytes
// it must write and the status the shell must see. Each family's table
// instantiates ProgramTable with its rows.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "catalog.hpp"
#include "run_program.hpp"

struct ProgramCase {
    const char* program;
    std::string input;
    std::string output;
    int status;  // catalog::not_significant: not looked at
};

// A program's row of the catalog; a name without one ends the test run.
const catalog::Program& row_of(std::string_view program);

// The rejection marker as the form writes it; nothing for the others.
std::string_view marker(catalog::Rejection form);

// Its prompt and a newline, or nothing for a program without a prompt.
std::string prompt_line(std::string_view program);

// A case framed by the program's row: its prompt line, then `answer` between
// the row's texts around an answer, with the row's answer status.
ProgramCase answered(const char* program, std::string input, std::string_view answer);
// Its prompt line and its rejection marker, with its rejection status.
ProgramCase rejected(const char* program, std::string input);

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
