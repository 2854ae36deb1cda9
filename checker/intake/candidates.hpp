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
    std::string programs;      // --programs LIST, as given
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
    bool handed_in = true;    // false: a program of the assignment that no file was handed in for
};

// The candidates the command line names, learner by learner.
struct Gathered {
    std::vector<Submission> submissions;
    std::vector<std::string> learners;
    std::vector<SkippedFile> skipped;
};

// The programs of an assignment, in the suite's order, from --programs:
// names separated by commas, or, given as a path with a / in it
// (./programs.txt), a file of names one a line, blank lines and lines
// starting with # passed over. A name that is no program's throws a
// UsageError, a file that cannot be read an InputError.
std::vector<const catalog::Program*> assignment_programs(const std::string& list);

// The candidates, each handed-in file taken into `intake`; with
// --programs, each learner has one for every program of the assignment,
// handed in or not, and a file for another program is skipped; a command line
// that names none throws a UsageError, a folder that cannot be read an
// InputError.
Gathered gather(const NamedCandidates& options, const LanguageTable& languages, Intake& intake);

}  // namespace check
