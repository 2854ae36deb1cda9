#pragma once

// What the programs do when something outside them fails: a line on
// standard error, written on a best-effort basis, and a status that says
// what failed (sysexits.h).

#include <initializer_list>
#include <string_view>

namespace failure {

// Output could not be written (EX_IOERR).
inline constexpr int output_status = 74;
// An input file could not be opened or read (EX_NOINPUT).
inline constexpr int input_status = 66;

// "<program>: <part><part>...\n" on standard error. If that fails too there
// is no one left to tell, so nothing else changes: not the status, not
// standard output.
void report(std::initializer_list<std::string_view> parts);

// "<program>: write error: <reason>", then the process ends with status 74.
[[noreturn]] void output_failed(int error);

}  // namespace failure
