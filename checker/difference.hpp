#pragma once

// Outputs made readable: bytes in visible marks, and the first difference
// between two outputs shown line by line.

#include <string>

namespace check {

// Bytes in the visible form, ∅ after a last line without a newline.
std::string visible_text(const std::string& bytes, const std::string& indent = "");

// The first difference: where it is, both sides' lines around it with a
// caret under the spot, long lines and outputs cut around it.
std::string difference(const std::string& expected, const std::string& actual);

}  // namespace check
