#include "languages.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unistd.h>

#include "escape.hpp"
#include "file_text.hpp"
#include "fnv.hpp"
#include "replace_all.hpp"
#include "process/command.hpp"
#include "process/sandbox_protocol.hpp"
#include "temporary_folder.hpp"

namespace check {

namespace fs = std::filesystem;

namespace {

const std::string source_mark = "{source}";
const std::string executable_mark = "{executable}";
const std::string directory_mark = "{directory}";

bool holds(const std::vector<std::string>& words, const std::string& mark) {
    for (const std::string& word : words)
        if (word.find(mark) != std::string::npos) return true;
    return false;
}

struct Places {
    std::string source, executable, directory;
};

std::vector<std::string> filled(const std::vector<std::string>& words, const Places& places) {
    std::vector<std::string> result;
    for (const std::string& word : words)
        result.push_back(
            replace_all(replace_all(replace_all(word, source_mark, places.source), executable_mark, places.executable),
                        directory_mark, places.directory));
    return result;
}

std::vector<std::string> words_of(const nlohmann::json& entry, const char* key, const std::string& where) {
    if (!entry.contains(key)) return {};
    const nlohmann::json& value = entry.at(key);
    if (!value.is_array() || value.empty()) throw LanguageTableError(where + ": " + key + " is not a list of words");
    std::vector<std::string> words;
    for (const nlohmann::json& word : value) {
        if (!word.is_string()) throw LanguageTableError(where + ": " + key + " holds something other than a word");
        words.push_back(word.get<std::string>());
    }
    return words;
}

Language language_of(const nlohmann::json& entry, const std::string& origin, std::size_t index) {
    std::string where = origin + ": language " + std::to_string(index + 1);
    if (!entry.is_object()) throw LanguageTableError(where + " is not an object");
    for (auto& [key, value] : entry.items())
        if (key != "name" && key != "extensions" && key != "compile" && key != "run" && key != "time_factor")
            throw LanguageTableError(where + ": unknown key \"" + key + "\"");
    Language language;
    if (!entry.contains("name") || !entry.at("name").is_string() || entry.at("name").get<std::string>().empty())
        throw LanguageTableError(where + " has no name");
    language.name = entry.at("name").get<std::string>();
    where = origin + ": " + language.name;
    language.extensions = words_of(entry, "extensions", where);
    if (language.extensions.empty()) throw LanguageTableError(where + " has no extensions");
    for (const std::string& extension : language.extensions)
        if (extension.size() < 2 || extension[0] != '.' || extension.find('/') != std::string::npos)
            throw LanguageTableError(where + ": the extension \"" + extension + "\" does not start with a dot");
    language.compile = words_of(entry, "compile", where);
    language.run = words_of(entry, "run", where);
    if (language.run.empty()) throw LanguageTableError(where + " has no run command");
    if (language.compile.empty()) {
        if (holds(language.run, executable_mark))
            throw LanguageTableError(where + ": run names {executable}, but nothing compiles it");
    } else if (!holds(language.compile, executable_mark)) {
        throw LanguageTableError(where + ": compile does not say where {executable} goes");
    }
    if (entry.contains("time_factor")) {
        const nlohmann::json& factor = entry.at("time_factor");
        if (!factor.is_number() || factor.get<double>() <= 0)
            throw LanguageTableError(where + ": time_factor is not a positive number");
        language.time_factor = factor.get<double>();
    }
    return language;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The first word of a command, unless it is the compiled file itself.
std::string tool_of(const std::vector<std::string>& words) {
    if (words.empty() || words[0].find('{') != std::string::npos) return "";
    return words[0];
}

std::string command_line(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string hex(std::uint64_t value) {
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << value;
    return out.str();
}

std::string file_contents(const fs::path& file) {
    std::optional<std::string> text = file_text(file);
    if (!text) throw std::runtime_error("cannot read " + file.string());
    return *text;
}

bool has_files_beside(const fs::path& source) {
    std::error_code error;
    fs::directory_iterator entries(fs::absolute(source).parent_path(), error), end;
    for (; !error && entries != end; entries.increment(error))
        if (entries->path().filename() != source.filename()) return true;
    return false;
}

// The folder that holds `source`, for its runs to see: a handed-in file's
// copy lies among its learner's files. Only one open to all: a sandboxed
// run started by root runs as another user, who could enter no other.
std::string folder_to_show(const fs::path& source) {
    constexpr fs::perms open_to_all = fs::perms::others_read | fs::perms::others_exec;
    fs::path folder = fs::absolute(source).parent_path();
    std::error_code error;
    fs::perms perms = fs::status(folder, error).permissions();
    return !error && (perms & open_to_all) == open_to_all ? folder.string() : "";
}

bool same_contents(const fs::path& one, const fs::path& other) {
    return fs::equivalent(one, other) || file_contents(one) == file_contents(other);
}

// Why a finished compiler run did not give an executable, when it did not.
std::string failure_of(const Outcome& outcome, const std::string& executable) {
    if (is_time_limit(outcome.stop)) return "the compiler was stopped at its time limit";
    if (outcome.stop == Stop::output_limit) return "the executable is larger than the compiler's output limit";
    if (outcome.stop == Stop::memory_limit) return "the compiler was stopped at its memory limit";
    if (outcome.signal != 0) return "the compiler ended by " + signal_name(outcome.signal);
    if (outcome.exit_code != 0) return "the compiler ended with exit status " + std::to_string(outcome.exit_code);
    if (outcome.output.empty()) return "the compiler ended well but wrote no " + executable;
    return "";
}

using process::sandbox_path;

// A tool of the table (a compiler, an interpreter) as its language's
// sandboxed runs find it.
struct Tool {
    std::string path = {};       // what runs; empty where nothing can
    std::string toolchain = {};  // a folder its language's runs are shown read-only, or ""
    std::string trouble = {};    // why nothing can run, where path is empty
};

// The proxy of the toolchain manager (`rustc` in ~/.cargo/bin): a link to
// or a copy of the manager itself, which picks a toolchain by the user's
// settings and runs its tool, none of which a sandboxed run sees.
bool is_manager_proxy(const fs::path& file) {
    std::error_code error;
    if (fs::canonical(file, error).filename() == "rustup") return true;
    fs::path manager = file.parent_path() / "rustup";
    if (!fs::exists(manager, error)) return false;
    if (fs::equivalent(file, manager, error)) return true;
    return fs::file_size(file, error) == fs::file_size(manager, error) && !error &&
           file_contents(file) == file_contents(manager);
}

// What the teacher's own `tool` answers to `--print sysroot`, run once
// outside the sandbox: it is the teacher's program, as their PATH finds
// it, not a learner's. Given no input, in an empty folder, for a few
// seconds, and its output capped.
Outcome sysroot_answer(const std::string& tool, const fs::path& path) {
    Limits limits = compiler_limits(Limits{});
    limits.cpu_seconds = limits.wall_seconds = 10;
    limits.output_bytes = 64 << 10;
    TemporaryFolder empty;
    return run_piped({.path = path.string(), .argv = {tool, "--print", "sysroot"}, .beside_checker = true}, "",
                     empty.path().string(), limits);
}

// The toolchain folder `answer` names, holding bin/`tool`, or "".
fs::path sysroot_in(const std::string& tool, const Outcome& answer) {
    if (answer.stop != Stop::exited || answer.exit_code != 0 || answer.signal != 0) return "";
    std::string line = answer.output.substr(0, answer.output.find('\n'));
    std::error_code error;
    if (line.empty() || line[0] != '/' || !fs::is_regular_file(fs::path(line) / "bin" / tool, error) ||
        is_manager_proxy(fs::path(line) / "bin" / tool))
        return "";
    return fs::canonical(line, error);
}

// What a proxy said when it ran no tool: the first line of its own words,
// escaped and cut short.
std::string proxys_words(const Outcome& answer) {
    if (is_time_limit(answer.stop)) return "it did not answer in 10 seconds";
    std::string said = answer.error_output.empty() ? answer.output : answer.error_output;
    said.erase(0, said.find_first_not_of(" \t\r\n"));
    said.erase(std::min(said.find('\n'), said.size()));
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back()))) said.pop_back();
    constexpr std::size_t shown_bytes = 200;
    if (said.empty()) return "it said nothing";
    if (said.size() <= shown_bytes) return "\"" + shown_name(said) + "\"";
    return "\"" + shown_name(said.substr(0, character_start(said, shown_bytes))) + "...\"";
}

// Started by root, a sandboxed run runs as nobody: the sandbox makes the
// folders above a shown path open to all, but nobody must still be let into
// the toolchain itself and run its tool.
std::string unreadable_by_nobody(const std::string& tool, const Tool& found) {
    if (::geteuid() != 0) return "";
    auto lets_others = [](const fs::path& path, fs::perms needed) {
        std::error_code error;
        return (fs::status(path, error).permissions() & needed) == needed && !error;
    };
    if (!found.toolchain.empty() && !lets_others(found.toolchain, fs::perms::others_read | fs::perms::others_exec))
        return tool + "'s toolchain " + shown_name(found.toolchain) +
               " is closed to nobody, whom the sandbox runs it as (started by root)";
    if (!lets_others(found.path, fs::perms::others_exec))
        return tool + " at " + shown_name(found.path) +
               " may not be run by nobody, whom the sandbox runs it as (started by root)";
    return "";
}

// `tool`, found off the sandbox's PATH at `path`, as the sandbox can run it:
// a toolchain that tells its sysroot (a proxy's real toolchain, or a
// compiler installed in a prefix of its own) is shown whole and its
// bin/`tool` runs; any other tool runs by its path, with the prefix of its
// bin/ folder (/opt/x of /opt/x/bin/tool) shown where that holds lib/.
Tool off_the_sandboxs_path(const std::string& tool, const fs::path& path) {
    Tool found;
    std::error_code error;
    const std::string name = fs::path(tool).filename();
    Outcome answer = sysroot_answer(tool, path);
    if (fs::path sysroot = sysroot_in(name, answer); !sysroot.empty()) {
        found = {.path = (sysroot / "bin" / name).string(), .toolchain = sysroot.string()};
    } else if (is_manager_proxy(path)) {
        return {.trouble = tool + " at " + shown_name(path.string()) +
                           " is a toolchain manager's proxy that names no toolchain: " + proxys_words(answer)};
    } else {
        fs::path real = fs::canonical(path, error);
        found.path = real.string();
        fs::path prefix = real.parent_path().parent_path();
        const char* home = std::getenv("HOME");
        // Never the home folder itself, as for ~/bin/tool.
        if (real.parent_path().filename() == "bin" && prefix != "/" && !(home && fs::equivalent(prefix, home, error)) &&
            fs::is_directory(prefix / "lib", error))
            found.toolchain = prefix.string();
    }
    if (std::string closed = unreadable_by_nobody(tool, found); !closed.empty()) return {.trouble = closed};
    return found;
}

// `tool` where the sandbox's PATH finds it, else the teacher's, and as the
// sandbox can run it from there.
Tool look_for(const std::string& tool) {
    if (sandboxed() && tool.find('/') == std::string::npos) {
        std::stringstream folders(sandbox_path);
        for (std::string folder; std::getline(folders, folder, ':');) {
            std::string path = folder + "/" + tool;
            std::error_code error;
            // A link out of the system's folders leads nowhere in the sandbox.
            if (::access(path.c_str(), X_OK) == 0 && process::under_system_path(fs::canonical(path, error)))
                return {.path = path};
        }
    }
    Command teachers = resolve({tool});
    if (teachers.path.empty()) return {.trouble = tool + " is not installed: not on PATH"};
    std::error_code error;
    if (!sandboxed() || process::under_system_path(fs::canonical(teachers.path, error))) return {.path = teachers.path};
    return off_the_sandboxs_path(tool, teachers.path);
}

// `tool` as look_for() finds it, looked for once per PATH it is looked for on.
Tool tool_found(const std::string& tool) {
    static std::mutex mutex;
    static std::map<std::string, Tool> found;
    const char* path = std::getenv("PATH");
    std::string key = tool + '\0' + (path ? path : "") + '\0' + (sandboxed() ? "sandboxed" : "");
    std::lock_guard lock(mutex);
    auto known = found.find(key);
    if (known == found.end()) known = found.emplace(key, look_for(tool)).first;
    return known->second;
}

// The toolchains every run of `language` is shown.
std::vector<std::string> toolchains_of(const Language& language) {
    std::vector<std::string> toolchains;
    for (const std::vector<std::string>* command : {&language.compile, &language.run})
        if (std::string tool = tool_of(*command); !tool.empty())
            if (std::string folder = tool_found(tool).toolchain;
                !folder.empty() && std::find(toolchains.begin(), toolchains.end(), folder) == toolchains.end())
                toolchains.push_back(folder);
    return toolchains;
}

// The run of `words`, the table's `command` filled: its tool as its runs
// find it, or the compiled file by its path, shown its language's
// toolchains.
Command command_of(const std::vector<std::string>& words, const std::vector<std::string>& command,
                   const Language& language) {
    std::string tool = tool_of(command);
    Command result = tool.empty() ? resolve(words) : Command{.path = tool_found(tool).path, .argv = words};
    result.toolchains_shown = toolchains_of(language);
    return result;
}

}  // namespace

std::string Language::unavailable() const {
    for (const std::vector<std::string>* command : {&compile, &run})
        if (std::string tool = tool_of(*command); !tool.empty())
            if (Tool found = tool_found(tool); found.path.empty()) return name + " cannot run here: " + found.trouble;
    return "";
}

LanguageTable LanguageTable::parse(const std::string& json_text, const std::string& origin) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::parse_error& error) {
        throw LanguageTableError(origin + " is not JSON: " + error.what());
    }
    if (!document.is_object() || !document.contains("languages") || !document.at("languages").is_array())
        throw LanguageTableError(origin + " has no \"languages\" list");
    for (auto& [key, value] : document.items())
        if (key != "languages" && key != "comment") throw LanguageTableError(origin + ": unknown key \"" + key + "\"");
    LanguageTable table;
    const nlohmann::json& entries = document.at("languages");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Language language = language_of(entries[i], origin, i);
        for (const std::string& extension : language.extensions)
            if (const Language* other = table.by_extension("x" + extension);
                other &&
                std::find(other->extensions.begin(), other->extensions.end(), extension) != other->extensions.end())
                throw LanguageTableError(origin + ": " + extension + " is both " + other->name + " and " +
                                         language.name);
        table.languages_.push_back(std::move(language));
    }
    return table;
}

LanguageTable LanguageTable::load(const fs::path& file) {
    std::optional<std::string> text = file_text(file);
    if (!text) throw LanguageTableError("cannot read the language table " + file.string());
    return parse(*text, file.string());
}

const Language* LanguageTable::by_extension(const std::string& file_name) const {
    const Language* found = nullptr;
    std::size_t found_length = 0;
    for (const Language& language : languages_)
        for (const std::string& extension : language.extensions)
            if (extension.size() > found_length && ends_with(file_name, extension)) {
                found = &language;
                found_length = extension.size();
            }
    return found;
}

fs::path languages_file_beside(const fs::path& executable) {
    return executable.parent_path().parent_path() / "share" / "suite-check" / "languages.json";
}

fs::path default_languages_file() {
    fs::path self = own_executable();
    return languages_file_beside(self.empty() ? fs::path("suite-check") : self);
}

std::string first_lines(const std::string& text, std::size_t lines, std::size_t bytes) {
    std::size_t end = 0, kept = 0;
    while (end < text.size() && kept < lines) {
        std::size_t line_end = text.find('\n', end);
        std::size_t next = line_end == std::string::npos ? text.size() : line_end + 1;
        if (next > bytes) break;
        end = next;
        ++kept;
    }
    if (end == 0 && !text.empty()) end = character_start(text, std::min(text.size(), bytes));  // one line too long
    std::string shown = text.substr(0, end);
    if (end == text.size()) return shown;
    std::size_t more_lines = 0;
    for (std::size_t i = end; i < text.size(); ++i) more_lines += text[i] == '\n';
    if (text.back() != '\n') ++more_lines;
    if (!shown.empty() && shown.back() != '\n') shown += "\n";
    return shown + "[... " + std::to_string(text.size() - end) + " more bytes, " + std::to_string(more_lines) +
           (more_lines == 1 ? " line" : " lines") + ", not shown]\n";
}

Compiled compile(const fs::path& source, const Language& language, const fs::path& build_directory,
                 const Limits& limits) {
    fs::path absolute_source = fs::absolute(source);
    Compiled result{
        .command = {}, .diagnostics = "", .time_factor = language.time_factor, .source = absolute_source.string()};
    if (std::string why = language.unavailable(); !why.empty()) {
        result.diagnostics = why + "\n";
        return result;
    }
    fs::create_directories(build_directory);
    std::string name = source.stem().string();
    fs::path executable = fs::absolute(build_directory) / name;
    if (!language.compile.empty()) {
        // The compiler runs in the run's own working directory (inside the
        // sandbox, which shows it nothing of ours but the source) and writes
        // the executable there; the executable comes back as standard output.
        Places inside{.source = absolute_source.string(), .executable = "./" + name, .directory = "."};
        std::vector<std::string> words = filled(language.compile, inside);
        Command tool = command_of(words, language.compile, language);
        // Nothing on standard output: it wrote no executable.
        std::vector<std::string> bring_back = {
            "sh", "-c", "\"$@\" >&2 || exit; [ -f ./" + name + " ] || exit 0; exec cat ./" + name, "sh", tool.path};
        bring_back.insert(bring_back.end(), words.begin() + 1, words.end());
        Command compiler{.path = tool_found("sh").path, .argv = bring_back, .toolchains_shown = tool.toolchains_shown};
        compiler.folder_shown = folder_to_show(source);  // the headers beside the source
        Outcome outcome = run_piped(compiler, "", build_directory.string(), limits);
        std::string failure = failure_of(outcome, name);
        if (failure.empty()) {
            std::ofstream(executable, std::ios::binary | std::ios::trunc) << outcome.output;
            fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        } else {
            result.diagnostics = "$ " + command_line(words) + "\n" + first_lines(outcome.error_output) + failure + "\n";
            return result;
        }
    }
    Places outside{.source = absolute_source.string(),
                   .executable = executable.string(),
                   .directory = fs::absolute(build_directory).string()};
    result.command = command_of(filled(language.run, outside), language.run, language);
    if (language.compile.empty()) result.command.folder_shown = folder_to_show(source);
    if (result.command.path.empty())
        result.diagnostics = "cannot find " + filled(language.run, outside).front() + " to run\n";
    return result;
}

std::string diagnostics_naming(const Compiled& compiled, const std::string& name) {
    return compiled.source.empty() ? compiled.diagnostics : replace_all(compiled.diagnostics, compiled.source, name);
}

Limits compiler_limits(const Limits& runs) {
    Limits limits = runs;
    limits.cpu_seconds = compiler_cpu_seconds;
    limits.wall_seconds = compiler_wall_seconds;
    limits.memory_bytes = compiler_memory_bytes;
    limits.output_bytes = compiler_output_bytes;
    limits.file_size_bytes = std::max(runs.file_size_bytes, compiler_file_size_bytes);
    return limits;
}

Compiler::Compiler(fs::path work_directory, Limits limits)
    : work_directory_(std::move(work_directory)), limits_(limits) {}

Compiled Compiler::compile(const fs::path& source, std::uint64_t contents_hash, const Language& language) {
    // A compiled file runs the same for every source with its contents; a
    // command that runs the source names the file itself.
    std::string name = language.compile.empty() ? fs::absolute(source).string() : source.filename().string();
    std::string key = language.name + '\0' + command_line(language.compile) + '\0' + command_line(language.run) + '\0' +
                      name + '\0' + hex(contents_hash);
    std::promise<Compiled> promise;
    std::shared_future<Compiled> result;
    bool first = false;
    fs::path build_directory;
    {
        std::lock_guard lock(mutex_);
        // The files beside a source are part of what it compiles to: such a
        // source is built for itself alone.
        if (has_files_beside(source)) key += '\0' + fs::absolute(source).string();
        auto found = results_.find(key);
        // Equal hashes of other contents: built for this file alone.
        if (found != results_.end() && !same_contents(found->second.source, source)) {
            key += '\0' + fs::absolute(source).string();
            found = results_.find(key);
        }
        if (found == results_.end()) {
            first = true;
            build_directory = work_directory_ / (hex(fnv1a_64(key)) + "-" + std::to_string(results_.size()));
            found = results_.emplace(key, Build{.source = source, .result = promise.get_future().share()}).first;
        }
        result = found->second.result;
    }
    if (first) {
        ++builds_;
        try {
            promise.set_value(check::compile(source, language, build_directory, limits_));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
    return result.get();
}

std::size_t Compiler::builds() const {
    return builds_;
}

}  // namespace check
