#pragma once

// A class handed in as one folder: each subfolder is a learner, each file in
// it named like a program of the suite (PROGRAM, or PROGRAM with an
// extension of the language table) that learner's candidate for it.

#include <filesystem>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "languages.hpp"

namespace check {

struct ClassCandidate {
    const catalog::Program* program = nullptr;
    std::filesystem::path file;
    const Language* language = nullptr;  // nullptr: an executable or a #! script, run as it is
};

// A file or folder that is not a candidate, and why.
struct Skipped {
    std::filesystem::path path;
    std::string reason;
};

struct Learner {
    std::string name;  // the folder's name
    std::filesystem::path folder;
    std::vector<ClassCandidate> candidates;  // in the order of the suite's programs
    std::vector<Skipped> skipped;            // by file name
};

struct ClassFolder {
    std::vector<Learner> learners;  // by name
    std::vector<Skipped> skipped;   // what lies in the class folder beside the learners
};

// One learner's folder: its candidates and what was skipped.
Learner read_learner(const std::filesystem::path& folder, const LanguageTable& languages);

// Reads `directory`; names starting with a dot (.git, .DS_Store) are passed
// over without a word. Throws if `directory` is not a readable folder.
ClassFolder read_class_folder(const std::filesystem::path& directory, const LanguageTable& languages);

}  // namespace check
