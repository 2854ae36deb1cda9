#pragma once

// "4", "2.5", "0.333333": a figure as a stream writes it, as the help and
// the reports show points and defaults.

#include <sstream>
#include <string>

namespace check {

template <typename Number>
std::string number_text(Number value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace check
