#pragma once

// A whole file's bytes, for the small files the checker reads as a piece.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace check {

// Nothing when the file cannot be read.
inline std::optional<std::string> file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

}  // namespace check
