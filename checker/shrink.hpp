#pragma once

// Reducing a failing input to a small one that fails the same way: numbers
// and words dropped, numbers moved toward 0 and the nearest boundary, words
// shortened, blanks tidied. Two tokens are never joined into one: the blank
// between them stays, at least as one space or newline.

#include <functional>
#include <string>

namespace check {

// The smallest input found, within `budget` calls of `still_fails`, for
// which `still_fails` holds; `input` itself is assumed to fail.
std::string shrink(const std::string& input, const std::function<bool(const std::string&)>& still_fails,
                   int budget = 300);

}  // namespace check
