#pragma once

// A class handed in as one folder: each subfolder is a learner, each file in
// it named like a program of the suite (PROGRAM, or PROGRAM with an
// extension of the language table) that learner's candidate for it. Files
// are taken as handed_in.hpp says, each into a private copy the judge runs.
// A learner's copies lie together in a folder of their own, with copies of
// the learner's other regular files beside them (up to files_beside_limit
// and bytes_beside_limit): what a candidate's run sees, read-only, as its
// own folder, so that a module it imports or a header it includes is there.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalog.hpp"
#include "handed_in.hpp"
#include "languages.hpp"

namespace check {

struct ClassCandidate {
    const catalog::Program* program = nullptr;
    std::filesystem::path file;          // the learner's, as the reports name it
    PrivateCopy copy;                    // what is run or compiled; none for the suite's own
    const Language* language = nullptr;  // nullptr: an executable or a #! script, run as it is
    bool suites_own = false;             // byte for byte one of the suite's own programs: judged unrun
};

struct Learner {
    std::string name;  // the folder's name
    std::filesystem::path folder;
    std::vector<ClassCandidate> candidates;  // in the order of the suite's programs
    std::vector<SkippedFile> skipped;        // by file name
    std::vector<std::string> beside;         // the other files copied beside the candidates, by name
};

struct ClassFolder {
    std::vector<Learner> learners;     // by name
    std::vector<SkippedFile> skipped;  // what lies in the class folder beside the learners
};

// The folder `folder` as the learner `name`'s: its candidates and what was
// skipped. Names starting with a dot (.git, .DS_Store) are passed over
// without a word. Throws if `folder` cannot be opened.
Learner read_learner(const std::filesystem::path& folder, const std::string& name, const LanguageTable& languages,
                     Intake& intake);

// Copies of the regular files of the folder open as `folder` (at `path`),
// each reached without leaving it, kept in `copies` up to files_beside_limit
// and bytes_beside_limit, save those named in `taken`, which are there
// already. Returns the names it kept, and what it passed over and why, with
// no learner named; an entry the intake refuses outright is passed over
// without a word, as reading it as a candidate tells why. Throws if
// `folder` cannot be listed.
struct FilesBeside {
    std::vector<std::string> kept;
    std::vector<SkippedFile> passed_over;
};
FilesBeside keep_files_beside(int folder, const std::filesystem::path& path, const std::vector<std::string>& taken,
                              Intake& intake, const std::filesystem::path& copies);

// Reads `directory`: each real folder in it (not a link to one) a learner's,
// one whose name starts with a dot too, but a version-control or editor's
// folder (.git, .vscode), which is skipped as what is no folder is.
// Throws if `directory` is not a readable folder; a learner's folder that
// is not is skipped.
ClassFolder read_class_folder(const std::filesystem::path& directory, const LanguageTable& languages, Intake& intake);

// The name of a file of the judge's own made from a learner's `name` (a
// report, a folder of kept failures), ending with `extension`: `name` and
// `extension` where together they fit in a file name (NAME_MAX bytes), else
// as much of `name` as fits, cut between characters, its hash and
// `extension`, so that long names alike in their start stay apart.
std::string file_name_for(std::string_view name, std::string_view extension);

}  // namespace check
