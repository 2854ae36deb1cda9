#pragma once

// What the tests of a class's parts share: files written as a learner hands
// them in, and the language table suite-check ships.

#include <filesystem>
#include <fstream>
#include <string>

#include "languages.hpp"

namespace check {

inline void write_file(const std::filesystem::path& path, const std::string& bytes, bool executable = false) {
    namespace fs = std::filesystem;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    if (executable) fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

inline const LanguageTable& default_table() {
    static const LanguageTable table = LanguageTable::load(LANGUAGES_FILE);
    return table;
}

}  // namespace check
