/*
 * Turns what the command line names into one list of submissions to judge. gather() drives it:
 * learners of a class folder come first, then those of --dir folders, and without either a single
 * PROGRAM with its file or command. Folder candidates pass through submission_of() and then
 * as_assigned(), which fits them to the --programs list if there is one. Skipped entries go both
 * to standard error and into the Gathered result. A wrong command line ends in a UsageError, input
 * that cannot be read in an InputError.
 */
#include "candidates.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <variant>

#include "escape.hpp"
#include "exit_status.hpp"
#include "file_text.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;
using exit_status::InputError;
using exit_status::UsageError;

// What `read` returns; a folder it cannot list is a named file that cannot
// be read.
template <typename Read>
auto from_folder(Read read) {
    // The folder readers report a folder they cannot open or list as a std::runtime_error; it is
    // turned into an InputError with the same message. Exceptions of other types pass through
    // unchanged.
    try {
        return read();
    } catch (const std::runtime_error& error) {
        throw InputError(error.what());
    }
}

// A handed-in file's copy runs as it is, unless it is a source.
std::vector<std::string> words_of(const PrivateCopy& copy, const Language* language) {
    // No words means that the copy is a source, to be compiled or run through its language. The
    // suite's own program has neither a language nor a copy, so its one word is an empty path; it
    // is judged unrun.
    return language ? std::vector<std::string>{} : std::vector<std::string>{copy.path.string()};
}

// The reports get the path in the learner's folder, while what runs is the private copy.
// `handed_in` keeps its default, true.
Submission submission_of(const std::string& learner, const ClassCandidate& candidate) {
    return {.learner = learner,
            .program = candidate.program,
            .candidate_file = candidate.file.string(),
            .words = words_of(candidate.copy, candidate.language),
            .language = candidate.language,
            .copy = candidate.copy,
            .suites_own = candidate.suites_own};
}

// What was skipped in `folder`: named on standard error, and kept for the
// reports. A name is shown quoted where it is not plain.
void note_skipped(const fs::path& folder, const std::vector<SkippedFile>& skipped, std::vector<SkippedFile>& kept) {
    for (const SkippedFile& entry : skipped) {
        // The folder is joined on for the message only; the kept entry holds the bare file name,
        // with the learner beside it.
        std::cerr << "suite-check: skipped " << shown_name((folder / entry.file).string()) << ": "
                  << shown_name(entry.reason) << "\n";
        kept.push_back(entry);
    }
}

// A learner's folder: its candidates, with what was skipped on standard error.
std::vector<Submission> read_folder(const fs::path& folder, const std::string& learner, const LanguageTable& languages,
                                    Intake& intake, bool name_missing, std::vector<SkippedFile>& skipped) {
    Learner read = from_folder([&] { return read_learner(folder, learner, languages, intake); });
    note_skipped(folder, read.skipped, skipped);
    std::vector<Submission> found;
    for (const ClassCandidate& candidate : read.candidates) found.push_back(submission_of(learner, candidate));
    // read_learner() keeps at most one candidate for a program, so the size of `found` is also the
    // number of programs covered: with 10 programs in the suite and 7 candidates, 3 are missing.
    if (name_missing && found.size() < std::size(catalog::programs)) {
        std::cerr << "suite-check: no candidate in " << shown_name(folder.string()) << " for "
                  << std::size(catalog::programs) - found.size() << " programs:";
        for (const catalog::Program& program : catalog::programs)
            if (std::none_of(found.begin(), found.end(), [&](const Submission& s) { return s.program == &program; }))
                std::cerr << " " << program.name;
        std::cerr << "\n";
    }
    return found;
}

// `found`, a learner's candidates, as the assignment has them: one for each
// of its programs, in the suite's order, a file for another program skipped.
std::vector<Submission> as_assigned(std::vector<Submission> found, const std::string& learner,
                                    const std::vector<const catalog::Program*>& programs,
                                    std::vector<SkippedFile>& skipped) {
    // An empty list means that no assignment was given, and the candidates stay as they are.
    if (programs.empty()) return found;
    std::vector<Submission> assigned;
    for (const catalog::Program* program : programs) {
        auto file = std::find_if(found.begin(), found.end(), [&](const Submission& s) { return s.program == program; });
        if (file != found.end()) {
            // The moved-from element stays in `found`. Its `program` is a plain pointer, which a
            // move leaves unchanged, so the loop over `found` below still recognizes it as
            // assigned and does not read its emptied strings.
            assigned.push_back(std::move(*file));
            continue;
        }
        // A placeholder with no file, words or copy, so that the learner still has an entry for
        // this program; `handed_in` tells it from a real candidate.
        Submission& missing = assigned.emplace_back();
        missing.learner = learner;
        missing.program = program;
        missing.handed_in = false;
    }
    for (const Submission& submission : found)
        if (submission.program && std::find(programs.begin(), programs.end(), submission.program) == programs.end()) {
            SkippedFile entry{.learner = learner,
                              .file = fs::path(submission.candidate_file).filename().string(),
                              .reason = std::string(submission.program->name) + " is not a program of the assignment"};
            std::cerr << "suite-check: skipped " << shown_name(submission.candidate_file) << ": " << entry.reason
                      << "\n";
            skipped.push_back(std::move(entry));
        }
    return assigned;
}

// A folder's name as a learner's: the last part of its path.
std::string folder_name(const std::string& folder) {
    // Made absolute and normal so that "." and a trailing slash still give a name: in /work/ana,
    // "." becomes "/work/ana/", whose last part is empty, and its parent path then gives "ana".
    // Links are not resolved, so a linked folder goes by the link's name.
    fs::path path = fs::absolute(folder).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    return path.filename().string();
}

}  // namespace

std::vector<const catalog::Program*> assignment_programs(const std::string& list) {
    std::vector<std::string> names;
    // A comma separates names only in a list given directly; in a file the whole line is one name.
    if (list.find('/') != std::string::npos) {
        std::optional<std::string> text = file_text(list);
        if (!text) throw InputError("--programs: cannot read " + shell_quote(list));
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) names.push_back(line);
    } else {
        std::istringstream items(list);
        for (std::string item; std::getline(items, item, ',');) names.push_back(item);
    }
    std::vector<const catalog::Program*> named;
    for (std::string& name : names) {
        // The \r is trimmed too, for files with Windows line ends: " cat\r" has first 1 and last
        // 3, which leaves "cat".
        std::size_t first = name.find_first_not_of(" \t\r"), last = name.find_last_not_of(" \t\r");
        name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
        // Tested after trimming, so an indented # line is passed over as well, and so is the empty
        // item in "a,,b".
        if (name.empty() || name.starts_with('#')) continue;
        const catalog::Program* program = catalog::lookup(name);
        if (!program)
            throw UsageError("--programs: " + shown_name(name) +
                             " is not a program of the suite (suite-check --help "
                             "lists them)");
        named.push_back(program);
    }
    if (named.empty()) throw UsageError("--programs names no program");
    // Walking the catalog instead of `named` gives the suite's order and drops repeats: if a comes
    // before b in the suite, "b,a,b" yields a, b. The comparison is by address, as lookup()
    // returns pointers into the catalog.
    std::vector<const catalog::Program*> programs;
    for (const catalog::Program& program : catalog::programs)
        if (std::find(named.begin(), named.end(), &program) != named.end()) programs.push_back(&program);
    return programs;
}

Gathered gather(const NamedCandidates& options, const LanguageTable& languages, Intake& intake) {
    Gathered gathered;
    std::vector<const catalog::Program*> programs;
    // Done before any folder is read, so a wrong list stops the run early. The result is not
    // empty, since a list naming nothing throws; below, an empty `programs` therefore means that
    // --programs was not given.
    if (!options.programs.empty()) programs = assignment_programs(options.programs);
    bool folders = !options.dirs.empty() || !options.class_dir.empty();
    if (folders && (!options.program.empty() || !options.command.empty() || options.given_input))
        throw UsageError("--dir and --class judge folders; give no PROGRAM, COMMAND or --input with them");
    if (!options.class_dir.empty()) {
        ClassFolder folder = from_folder([&] { return read_class_folder(options.class_dir, languages, intake); });
        note_skipped(options.class_dir, folder.skipped, gathered.skipped);
        for (const Learner& learner : folder.learners) {
            note_skipped(learner.folder, learner.skipped, gathered.skipped);
            // A learner is listed even when no candidate was found for them.
            gathered.learners.push_back(learner.name);
            std::vector<Submission> found;
            for (const ClassCandidate& candidate : learner.candidates)
                found.push_back(submission_of(learner.name, candidate));
            found = as_assigned(std::move(found), learner.name, programs, gathered.skipped);
            gathered.submissions.insert(gathered.submissions.end(), found.begin(), found.end());
        }
    }
    for (const std::string& dir : options.dirs) {
        std::string learner = folder_name(dir);
        // The class folder's learners are already in the list, so a --dir folder named like one of
        // them is refused too: the name is all that tells two learners' submissions apart.
        if (std::find(gathered.learners.begin(), gathered.learners.end(), learner) != gathered.learners.end())
            throw UsageError("two folders are named " + learner + "; a learner is named by the folder");
        gathered.learners.push_back(learner);
        std::vector<Submission> found = read_folder(dir, learner, languages, intake,
                                                    options.dirs.size() == 1 && programs.empty(), gathered.skipped);
        // With an assignment, nothing handed in is every program not handed in.
        if (found.empty() && programs.empty() && options.class_dir.empty() && options.dirs.size() == 1)
            throw UsageError("no file in " + dir + " is a candidate for a program of the suite");
        found = as_assigned(std::move(found), learner, programs, gathered.skipped);
        gathered.submissions.insert(gathered.submissions.end(), found.begin(), found.end());
    }
    if (folders) return gathered;

    if (!programs.empty()) throw UsageError("--programs names an assignment's programs: give it with --dir or --class");
    const catalog::Program* program = catalog::lookup(options.program);
    if (options.program.empty() || options.command.empty())
        throw UsageError("give PROGRAM FILE, PROGRAM -- COMMAND [ARG...], --dir DIR or --class DIR (--help for more)");
    if (!program) {
        std::string message = options.program + " is not a program of the suite; the programs are:";
        for (const catalog::Program& p : catalog::programs) message += " " + std::string(p.name);
        throw UsageError(message);
    }
    // Filled in as a command first: the words run as given and the first one names it in the
    // reports. The block below replaces this when the word is a file.
    Submission single{.learner = "",
                      .program = program,
                      .candidate_file = options.command.front(),
                      .words = options.command,
                      .language = nullptr,
                      .copy = {}};
    // One word that names something is a file handed in, taken as a class's
    // files are, relative to its own folder; any other words a command.
    const fs::path file = options.command.front();
    struct stat info;
    // lstat does not follow links, so a link counts as something named even if its target is gone,
    // and goes to the intake like a file. A single word that names nothing here stays a command.
    if (options.command.size() == 1 && ::lstat(file.c_str(), &info) == 0) {
        // Its folder opened once: the file is read from it, and its other
        // files are taken from it to lie beside the copy.
        const fs::path named = file.filename().empty() ? file.parent_path() : file;
        // A trailing slash has been dropped in `named`, so "work/prog/" gives the folder "work"
        // and the name "prog"; a bare "prog" has no parent path and is looked for in ".".
        const fs::path parent = named.parent_path().empty() ? fs::path(".") : named.parent_path();
        const std::string name = named.filename().string();
        std::variant<Descriptor, std::string> folder = open_folder(parent);
        if (auto* why = std::get_if<std::string>(&folder))
            throw InputError(shell_quote(file) + ": its folder cannot be opened: " + *why);
        // `folder` keeps the descriptor, and this is only its number: `folder` has to outlive both
        // uses below.
        const int opened = std::get<Descriptor>(folder).get();
        std::variant<HandedIn, std::string> read = intake.read(opened, name);
        if (auto* why = std::get_if<std::string>(&read)) throw InputError(shell_quote(file) + ": " + *why);
        const HandedIn& taken = std::get<HandedIn>(read);
        single.suites_own = taken.suites_own;
        // An executable file runs as it is, whatever its extension. A script that is not
        // executable but has an extension of the table goes by its language, even with a #! line.
        if (!taken.executable && !taken.suites_own) single.language = languages.by_extension(name);
        if (!single.language && !taken.runs_as_it_is() && !taken.suites_own)
            throw InputError(shell_quote(file) +
                             " is neither executable, nor a script with a #! line, nor a source "
                             "in a language of the table");
        // Its own folder's other files beside it, as a class's candidate has
        // its learner's: a rerun runs as the class's run did. The folder
        // need not be a learner's: what is passed over there is not told.
        fs::path copies = intake.new_folder();
        // The suite's own program is not copied, so `copy` stays without a path.
        if (!taken.suites_own) single.copy = intake.keep(taken, name, copies);
        try {
            // `name` is left out because it was dealt with just above: either it is already in
            // `copies`, or it is the suite's own program and must not be there.
            keep_files_beside(opened, parent, {name}, intake, copies);
        } catch (const std::runtime_error&) {
            // A folder that cannot be listed: it runs alone.
        }
        // Has to come after the language and the copy are settled: it replaces the command's words
        // with the copy's path, or with none for a source.
        single.words = words_of(single.copy, single.language);
    }
    gathered.submissions.push_back(std::move(single));
    // One learner without a name, matching the submission's empty `learner`.
    gathered.learners.push_back("");
    return gathered;
}

}  // namespace check
