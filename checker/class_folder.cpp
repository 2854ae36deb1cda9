/*
 * Sorts what a class handed in into candidates to judge and entries passed over with a reason.
 * read_class_folder gives each visible subfolder to read_learner, which puts its entries through
 * judge_entry and keeps one candidate per program. Nothing is run here: a file is judged by its
 * name, kind, execute permission and first two bytes, and by whether its language's tool is found.
 */
#include "class_folder.hpp"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <variant>

namespace check {

namespace fs = std::filesystem;

namespace {

bool hidden(const fs::path& path) {
    return path.filename().string().starts_with(".");
}

bool has_interpreter_line(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char start[2] = {};
    // A file that cannot be opened or holds fewer than two bytes fails the read, and so counts as
    // having no #! line.
    return in.read(start, 2) && start[0] == '#' && start[1] == '!';
}

bool runs_as_it_is(const fs::path& file) {
    return ::access(file.c_str(), X_OK) == 0 || has_interpreter_line(file);
}

std::vector<fs::directory_entry> sorted_entries(const fs::path& directory) {
    std::vector<fs::directory_entry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        if (!hidden(entry.path())) entries.push_back(entry);
    // directory_iterator promises no order. Sorting makes results repeatable and settles which of
    // two files for one program read_learner keeps.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return entries;
}

std::size_t catalog_index(const catalog::Program* program) {
    // `program` must point into catalog::programs, since the subtraction is defined only within
    // one array.
    return static_cast<std::size_t>(program - std::begin(catalog::programs));
}

// The candidate `entry` is, or why it is none.
std::variant<ClassCandidate, std::string> judge_entry(const fs::directory_entry& entry,
                                                      const LanguageTable& languages) {
    std::string name = entry.path().filename().string();
    // These checks follow symbolic links: a link to a regular file can be a candidate, a dangling
    // one is not a regular file.
    if (entry.is_directory()) return std::string("a folder, not a file");
    if (!entry.is_regular_file()) return std::string("not a regular file");
    // The program's name is up to the first dot: no program's name holds one.
    std::size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    const catalog::Program* program = catalog::lookup(base);
    if (!program) return std::string("not named like a program of the suite");
    if (dot == std::string::npos) {
        if (!runs_as_it_is(entry.path())) return std::string("neither executable nor a script with a #! line");
        return ClassCandidate{.program = program, .file = entry.path(), .language = nullptr};
    }
    std::string extension = name.substr(dot);
    const Language* language = languages.by_extension(name);
    // The whole ending from the first dot must be listed: PROGRAM.old.py gives ".old.py", which a
    // language listing only ".py" does not match. Such a file needs a #! line; execute permission
    // alone is not enough here.
    if (!language || !std::count(language->extensions.begin(), language->extensions.end(), extension)) {
        if (has_interpreter_line(entry.path()))
            return ClassCandidate{.program = program, .file = entry.path(), .language = nullptr};
        return "no language of the table has the extension " + extension + ", and no #! line";
    }
    // A file in a known language is skipped when its tool is missing, even if it has a #! line.
    if (std::string tool = language->missing_tool(); !tool.empty())
        return language->name + " is not installed here (" + tool + " is not on PATH)";
    return ClassCandidate{.program = program, .file = entry.path(), .language = language};
}

}  // namespace

Learner read_learner(const fs::path& folder, const LanguageTable& languages) {
    Learner learner{.name = folder.filename().string(), .folder = folder, .candidates = {}, .skipped = {}};
    for (const fs::directory_entry& entry : sorted_entries(folder)) {
        auto judged = judge_entry(entry, languages);
        if (auto* reason = std::get_if<std::string>(&judged)) {
            learner.skipped.push_back({entry.path(), *reason});
            continue;
        }
        ClassCandidate& candidate = std::get<ClassCandidate>(judged);
        // The first usable file in name order wins, so PROGRAM goes before PROGRAM.py. A file
        // judge_entry turned down does not take the place.
        auto same = std::find_if(learner.candidates.begin(), learner.candidates.end(),
                                 [&](const ClassCandidate& c) { return c.program == candidate.program; });
        if (same != learner.candidates.end()) {
            learner.skipped.push_back({entry.path(), "a second candidate for " + std::string(candidate.program->name) +
                                                         "; " + same->file.filename().string() + " is judged"});
            continue;
        }
        learner.candidates.push_back(std::move(candidate));
    }
    // Done last, as candidates arrive in file name order. No two share a program, so there are no
    // ties.
    std::sort(learner.candidates.begin(), learner.candidates.end(),
              [](const auto& a, const auto& b) { return catalog_index(a.program) < catalog_index(b.program); });
    return learner;
}

ClassFolder read_class_folder(const fs::path& directory, const LanguageTable& languages) {
    if (!fs::is_directory(directory)) throw std::runtime_error(directory.string() + " is not a folder");
    ClassFolder result;
    for (const fs::directory_entry& entry : sorted_entries(directory)) {
        // An empty subfolder still becomes a learner, with no candidates.
        if (entry.is_directory())
            result.learners.push_back(read_learner(entry.path(), languages));
        else
            result.skipped.push_back({entry.path(), "not a learner's folder"});
    }
    return result;
}

}  // namespace check
