#pragma once

// The candidates a command line names: the files of each learner's folder
// (--dir, --class), or one PROGRAM with its FILE or COMMAND; what is
// skipped is named on standard error and kept for the reports.

#include <string>
#include <vector>

#include "catalog.hpp"
#include "class_folder.hpp"
#include "handed_in.hpp"
#include "languages.hpp"

namespace check {

// What the command line names to judge: one PROGRAM with its FILE or
// COMMAND, or folders of learners.
struct NamedCandidates {
    std::string program;
    std::vector<std::string> command;
    std::vector<std::string> dirs;
    std::string class_dir;
    bool given_input = false;  // --input, which only a single candidate takes
};

// One candidate to judge: whose, for which program, and how it runs.
struct Submission {
    std::string learner;
    const catalog::Program* program = nullptr;
    std::string candidate_file;          // as the reports name it
    std::vector<std::string> words;      // run as it is, when no language
    const Language* language = nullptr;  // else compiled or run from its source
    // Of a file handed in, what is run or compiled; no path for a COMMAND
    // or the suite's own program.
    PrivateCopy copy;
    bool suites_own = false;  // byte for byte one of the suite's own programs: judged unrun
};

// The candidates the command line names, learner by learner.
struct Gathered {
    std::vector<Submission> submissions;
    std::vector<std::string> learners;
    std::vector<SkippedFile> skipped;
};

// The candidates, each handed-in file taken into `intake`; a command line
// that names none throws a UsageError, a folder that cannot be read an
// InputError.
Gathered gather(const NamedCandidates& options, const LanguageTable& languages, Intake& intake);

}  // namespace check
