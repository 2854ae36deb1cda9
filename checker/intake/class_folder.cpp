#include "class_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <variant>

#include "escape.hpp"
#include "fnv.hpp"
#include "verdict.hpp"

namespace check {

namespace fs = std::filesystem;

namespace {

// The names in the folder open as `folder`, sorted, but "." and "..".
std::vector<std::string> entry_names(int folder, const fs::path& path) {
    int listed = ::dup(folder);  // the listing closes its own descriptor
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        int error = errno;
        if (listed >= 0) ::close(listed);
        throw std::runtime_error("cannot list " + path.string() + ": " + std::strerror(error));
    }
    // The copy shares its position with `folder`: a second listing starts
    // where the first ended.
    ::rewinddir(entries);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

// The same, those starting with a dot left out: in a learner's folder they
// are a tool's (.git, .DS_Store), as no program's name starts with one.
std::vector<std::string> visible_names(int folder, const fs::path& path) {
    std::vector<std::string> names = entry_names(folder, path);
    std::erase_if(names, [](const std::string& name) { return name.starts_with('.'); });
    return names;
}

// Why a folder of the class folder named `name` is a tool's and no
// learner's, or "": a learner's folder may start with a dot too.
std::string tool_folder(const std::string& name) {
    static const std::pair<const char*, const char*> folders[] = {
        {".git", "a version-control"}, {".hg", "a version-control"}, {".svn", "a version-control"},
        {".bzr", "a version-control"}, {".idea", "an editor's"},     {".vscode", "an editor's"},
    };
    for (auto [folder, whose] : folders)
        if (name == folder) return std::string(whose) + " folder, not a learner's";
    return "";
}

std::size_t catalog_index(const catalog::Program* program) {
    return static_cast<std::size_t>(program - std::begin(catalog::programs));
}

// One look at an entry of a learner's folder: the candidate it is, or why it
// is none, with its bytes where they were read, so that the entry, if it is
// to lie beside the candidates, is not read again.
struct Look {
    const catalog::Program* program = nullptr;
    const Language* language = nullptr;
    std::optional<std::variant<HandedIn, std::string>> read;  // none: not read
    std::string why_not;                                      // "": a candidate
};

// The entry `name` of `folder`, which the intake does not refuse, as a
// candidate; a file is read only once its name makes it a candidate.
Look look_at(int folder, const std::string& name, const LanguageTable& languages, const Intake& intake) {
    Look look;
    auto none = [&](std::string why) {
        look.why_not = std::move(why);
        return std::move(look);
    };
    // The program's name is up to the first dot: no program's name holds one.
    std::size_t dot = name.find('.');
    look.program = catalog::lookup(name.substr(0, dot));
    if (!look.program) return none("not named like a program of the suite");
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    look.language = extension.empty() ? nullptr : languages.by_extension(name);
    if (look.language && !std::count(look.language->extensions.begin(), look.language->extensions.end(), extension))
        look.language = nullptr;
    if (look.language)
        if (std::string why = look.language->unavailable(); !why.empty()) return none(why);
    look.read = intake.read(folder, name);
    if (auto* why = std::get_if<std::string>(&*look.read)) return none(*why);
    const HandedIn& file = std::get<HandedIn>(*look.read);
    // Whatever its name says: it is not run, nor compiled.
    if (file.suites_own) {
        look.language = nullptr;
        return look;
    }
    if (extension.empty() && !file.runs_as_it_is()) return none("neither executable nor a script with a #! line");
    if (!extension.empty() && !look.language && !file.has_interpreter_line())
        return none("no language of the table has the extension " + shell_quote(extension) + ", and no #! line");
    return look;
}

// An entry that may lie beside the candidates, with its bytes where the
// look at it as a candidate read them already.
struct BesideEntry {
    std::string name;
    std::optional<std::variant<HandedIn, std::string>> read;
};

// keep_files_beside() over entries the intake does not refuse, in name order.
FilesBeside keep_entries_beside(int folder, std::vector<BesideEntry>& entries, Intake& intake, const fs::path& copies) {
    FilesBeside beside;
    auto pass_over = [&](const std::string& name, const std::string& why) {
        beside.passed_over.push_back({.learner = "", .file = name, .reason = why});
    };
    std::size_t files = 0, bytes = 0;
    for (BesideEntry& entry : entries) {
        std::variant<HandedIn, std::string> read =
            entry.read ? std::move(*entry.read) : intake.read(folder, entry.name);
        if (auto* why = std::get_if<std::string>(&read)) {
            pass_over(entry.name, *why);
            continue;
        }
        const HandedIn& file = std::get<HandedIn>(read);
        if (file.suites_own) {
            pass_over(entry.name, verdict_name(Verdict::suites_own));
        } else if (files == files_beside_limit) {
            pass_over(entry.name, "more than " + std::to_string(files_beside_limit) + " files");
        } else if (bytes + file.contents.size() > bytes_beside_limit) {
            pass_over(entry.name, "more than " + std::to_string(bytes_beside_limit >> 20) + " MiB together");
        } else {
            intake.keep(file, entry.name, copies);
            beside.kept.push_back(entry.name);
            ++files;
            bytes += file.contents.size();
        }
    }
    return beside;
}

// What keep_files_beside() passed over, told with the entry's reason where
// it has one already.
void note_passed_over(const std::vector<SkippedFile>& passed_over, Learner& learner) {
    for (const SkippedFile& entry : passed_over) {
        std::string reason = "not beside the candidates: " + entry.reason;
        auto same = std::find_if(learner.skipped.begin(), learner.skipped.end(),
                                 [&](const SkippedFile& skipped) { return skipped.file == entry.file; });
        if (same == learner.skipped.end())
            learner.skipped.push_back({.learner = learner.name, .file = entry.file, .reason = reason});
        else if (same->reason != entry.reason)  // one that could not be read as a candidate says so already
            same->reason += "; " + reason;
    }
    std::stable_sort(learner.skipped.begin(), learner.skipped.end(),
                     [](const SkippedFile& a, const SkippedFile& b) { return a.file < b.file; });
}

// The learner's folder in one pass: listed once, each entry looked at once
// and read at most once, whether it turns out a candidate, a file beside
// them, or skipped.
Learner read_learner_in(int folder, const fs::path& path, const std::string& name, const LanguageTable& languages,
                        Intake& intake) {
    Learner learner{.name = name, .folder = path, .candidates = {}, .skipped = {}, .beside = {}};
    // One folder for all the learner's copies: a candidate sees its own
    // learner's files beside it, and no one else's.
    fs::path copies;
    std::vector<BesideEntry> others;  // what is no candidate, and the intake does not refuse outright
    for (const std::string& entry : visible_names(folder, path)) {
        if (std::string why = intake.refusal(folder, entry); !why.empty()) {
            learner.skipped.push_back({.learner = name, .file = entry, .reason = why});
            continue;
        }
        Look look = look_at(folder, entry, languages, intake);
        if (!look.why_not.empty()) {
            learner.skipped.push_back({.learner = name, .file = entry, .reason = look.why_not});
            others.push_back({.name = entry, .read = std::move(look.read)});
            continue;
        }
        auto same = std::find_if(learner.candidates.begin(), learner.candidates.end(),
                                 [&](const ClassCandidate& c) { return c.program == look.program; });
        if (same != learner.candidates.end()) {
            learner.skipped.push_back({.learner = name,
                                       .file = entry,
                                       .reason = "a second candidate for " + std::string(look.program->name) + "; " +
                                                 shell_quote(same->file.filename().string()) + " is judged"});
            others.push_back({.name = entry, .read = std::move(look.read)});
            continue;
        }
        const HandedIn& file = std::get<HandedIn>(*look.read);
        // The suite's own program is not copied: beside the learner's other
        // candidates, one of them could run it.
        if (copies.empty() && !file.suites_own) copies = intake.new_folder();
        learner.candidates.push_back({.program = look.program,
                                      .file = path / entry,
                                      .copy = file.suites_own ? PrivateCopy{} : intake.keep(file, entry, copies),
                                      .language = look.language,
                                      .suites_own = file.suites_own});
    }
    if (!copies.empty()) {
        FilesBeside beside = keep_entries_beside(folder, others, intake, copies);
        // Not judged is not unused: a candidate may import or read it.
        for (SkippedFile& skipped : learner.skipped)
            if (std::find(beside.kept.begin(), beside.kept.end(), skipped.file) != beside.kept.end())
                skipped.reason += "; beside the candidates for them to use";
        note_passed_over(beside.passed_over, learner);
        learner.beside = std::move(beside.kept);
    }
    std::sort(learner.candidates.begin(), learner.candidates.end(),
              [](const auto& a, const auto& b) { return catalog_index(a.program) < catalog_index(b.program); });
    return learner;
}

}  // namespace

FilesBeside keep_files_beside(int folder, const fs::path& path, const std::vector<std::string>& taken, Intake& intake,
                              const fs::path& copies) {
    std::vector<BesideEntry> entries;
    for (const std::string& name : visible_names(folder, path))
        if (std::find(taken.begin(), taken.end(), name) == taken.end() && intake.refusal(folder, name).empty())
            entries.push_back({.name = name, .read = std::nullopt});
    return keep_entries_beside(folder, entries, intake, copies);
}

Learner read_learner(const fs::path& folder, const std::string& name, const LanguageTable& languages, Intake& intake) {
    std::variant<Descriptor, std::string> opened = open_folder(folder);
    if (auto* why = std::get_if<std::string>(&opened))
        throw std::runtime_error("cannot open the folder " + folder.string() + ": " + *why);
    return read_learner_in(std::get<Descriptor>(opened).get(), folder, name, languages, intake);
}

ClassFolder read_class_folder(const fs::path& directory, const LanguageTable& languages, Intake& intake) {
    std::variant<Descriptor, std::string> opened = open_folder(directory);
    if (auto* why = std::get_if<std::string>(&opened))
        throw std::runtime_error(directory.string() + " is not a folder that can be read: " + *why);
    int folder = std::get<Descriptor>(opened).get();
    ClassFolder result;
    for (const std::string& name : entry_names(folder, directory)) {
        auto skip = [&](const std::string& reason) {
            result.skipped.push_back({.learner = "", .file = name, .reason = reason});
        };
        struct stat info;
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            skip(std::string("cannot be stat'ed: ") + std::strerror(errno));
        } else if (S_ISLNK(info.st_mode)) {
            skip("a link, not a learner's folder");
        } else if (!S_ISDIR(info.st_mode)) {
            skip("not a learner's folder");
        } else if (std::string tool = tool_folder(name); !tool.empty()) {
            skip(tool);
        } else if (Descriptor learner(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                   learner.get() < 0) {
            skip(std::string("a learner's folder that cannot be read: ") + std::strerror(errno));
        } else {
            result.learners.push_back(read_learner_in(learner.get(), directory / name, name, languages, intake));
        }
    }
    return result;
}

std::string file_name_for(std::string_view name, std::string_view extension) {
    if (name.size() + extension.size() <= NAME_MAX) return std::string(name).append(extension);
    char hash[1 + 16 + 1];  // a dash, 16 hex digits
    std::snprintf(hash, sizeof hash, "-%016" PRIx64, fnv1a_64(name));
    std::size_t room = NAME_MAX - extension.size() - (sizeof hash - 1);
    return std::string(name.substr(0, character_start(name, room))).append(hash).append(extension);
}

}  // namespace check
