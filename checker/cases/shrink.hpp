#pragma once

// Reducing a failing input to a small one that fails the same way: numbers
// and words dropped, numbers moved toward 0 and the nearest boundary, words
// shortened, blanks tidied. Two tokens are never joined into one: the blank
// between them stays, at least as one space or newline.

#include <functional>
#include <string>

#include "catalog.hpp"

namespace check {

// The smallest input found, within `budget` calls of `still_fails`, for
// which `still_fails` holds; `input` itself is assumed to fail.
std::string shrink(const std::string& input, const std::function<bool(const std::string&)>& still_fails,
                   int budget = 300);

// shrink() for the grade report's data file, which keeps its layout: whole
// pupils dropped (and the count lowered to match), then grades from a
// pupil's end, then names shorter, numbers smaller, blanks tidied. A
// name stays where a name stood. A file not laid out as a count line and
// pupil lines is shrunk as any input is.
std::string shrink_data_file(const std::string& input, const std::function<bool(const std::string&)>& still_fails,
                             int budget = 300);

// The shrink that keeps `program`'s input in its form.
std::string shrink_input(const catalog::Program& program, const std::string& input,
                         const std::function<bool(const std::string&)>& still_fails, int budget);

}  // namespace check
