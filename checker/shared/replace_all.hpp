#pragma once

// Every `mark` in a text replaced by `value`, left to right, a replaced
// part never searched again: for file names a report shows otherwise than a
// run saw them, and for the marks of a template.

#include <string>
#include <string_view>

namespace check {

inline std::string replace_all(std::string text, std::string_view mark, std::string_view value) {
    if (mark.empty()) return text;
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace check
