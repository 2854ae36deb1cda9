#pragma once

// The languages a candidate's source may be written in: one table, read from
// a data file, that says per language its extensions, how to compile it and
// how to run it. A source is compiled once; the result is kept by its
// contents, so the same file handed in twice is compiled once.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "run.hpp"

namespace check {

struct Language {
    std::string name;                     // "C++"
    std::vector<std::string> extensions;  // ".cpp", with the dot
    // Words of the compile command, empty for a language run from its
    // source; in both commands {source}, {executable} and {directory}
    // stand for the source file, the compiler's output and its folder.
    std::vector<std::string> compile;
    std::vector<std::string> run;
    double time_factor = 1;  // the time limit is multiplied by it

    // Why the language cannot run here, or "" where it can: its first tool
    // that is installed nowhere ("Rust cannot run here: rustc is not
    // installed: not on PATH"), or that is found but cannot run in the
    // sandbox, and why.
    std::string unavailable() const;
};

// A table that cannot be read or says something it must not.
struct LanguageTableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LanguageTable {
public:
    // `origin` names the table in errors (its file).
    static LanguageTable parse(const std::string& json_text, const std::string& origin);
    static LanguageTable load(const std::filesystem::path& file);

    // The language whose extension `file_name` ends with (the longest such
    // extension), or nullptr.
    const Language* by_extension(const std::string& file_name) const;
    const std::vector<Language>& languages() const { return languages_; }

private:
    std::vector<Language> languages_;
};

// Where the installed table lies for the checker at `executable`:
// BIN/../share/suite-check/languages.json, the same in a build tree.
std::filesystem::path languages_file_beside(const std::filesystem::path& executable);
// The same for the running checker.
std::filesystem::path default_languages_file();

struct Compiled {
    Command command;          // runs the candidate; its path is empty when it did not compile
    std::string diagnostics;  // the compiler's first lines, cut visibly, when it failed
    double time_factor = 1;
    std::string source;  // the file compiled, as the diagnostics name it
    bool ok() const { return !command.path.empty(); }
};

// The diagnostics of `compiled` naming the source `name` where they name the
// file compiled: a learner's own file, not the judge's copy of it, nor
// another learner's file of the same contents.
std::string diagnostics_naming(const Compiled& compiled, const std::string& name);

// The compiler's text as a report shows it: at most `lines` lines and
// `bytes` bytes, with a last line that says how much more there was.
std::string first_lines(const std::string& text, std::size_t lines = 20, std::size_t bytes = 4000);

// Compiles `source` (in the sandbox when runs are sandboxed) into
// `build_directory` (made if missing), or for a language run from its
// source, only makes its command. A tool named without a slash is found on
// the PATH of the place it runs: the sandbox's own, or the user's. Never
// throws for a source that does not compile: that is a result.
Compiled compile(const std::filesystem::path& source, const Language& language,
                 const std::filesystem::path& build_directory, const Limits& limits);

// A compiler's limits: more than a candidate's run (a minute of CPU, 2 GiB,
// an executable of up to 64 MiB), the rest as `runs` has them.
Limits compiler_limits(const Limits& runs);

// compile() once per language and source contents, from any number of
// threads: a second request for the same contents waits for the first.
class Compiler {
public:
    Compiler(std::filesystem::path work_directory, Limits limits);
    // `contents_hash` is the FNV-1a of the source's contents, taken as they
    // were read; a source of another's hash is compared byte for byte before
    // it is given that one's build, so a contrived equal hash gets none.
    Compiled compile(const std::filesystem::path& source, std::uint64_t contents_hash, const Language& language);
    // How many sources were actually compiled (or their command made).
    std::size_t builds() const;

private:
    std::filesystem::path work_directory_;
    Limits limits_;
    mutable std::mutex mutex_;
    struct Build {
        std::filesystem::path source;  // the first of its contents
        std::shared_future<Compiled> result;
    };
    std::map<std::string, Build> results_;
    std::atomic<std::size_t> builds_{0};
};

}  // namespace check
