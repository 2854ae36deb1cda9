// The checker's runs, as the process library (process/) makes them.

#include "run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "process/pipe_loop.hpp"
#include "process/probe.hpp"
#include "process/start.hpp"
#include "process/terminal.hpp"
#include "sanitizer.hpp"
#include "temporary_folder.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;
using process::Clock;

std::atomic<bool> sandbox_on{true};

// The slots of large outputs, across all threads.
std::mutex slots_mutex;
std::condition_variable slot_given_back;
int slots_taken = 0;
thread_local int scope_depth = 0;
thread_local bool holds_slot = false;

void take_slot() {
    if (holds_slot) return;
    std::unique_lock lock(slots_mutex);
    slot_given_back.wait(lock, [] { return slots_taken < large_output_slots; });
    ++slots_taken;
    holds_slot = true;
}

// An unsandboxed run's working directory: a fresh one in /tmp with the
// run's files, removed when the object goes.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::vector<File>& files) {
        for (const File& file : files) {
            fs::path path = folder_.path() / file.name;
            std::ofstream out(path, std::ios::binary);
            out << file.contents;
            if (!out) throw std::runtime_error("cannot write " + path.string());
        }
    }
    std::string path() const { return folder_.path().string(); }

private:
    TemporaryFolder folder_;
};

std::vector<File> files_of(const std::string& directory) {
    std::vector<File> files;
    if (directory.empty()) return files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        files.push_back({entry.path().filename().string(), contents.str()});
    }
    return files;
}

// The program's own files a sandbox shows it: the executable and every
// argument that names an existing file or folder by its absolute path.
std::vector<std::string> own_files(const Command& command) {
    std::vector<std::string> paths{command.path};
    for (std::size_t i = 1; i < command.argv.size(); ++i) {
        std::error_code error;
        if (command.argv[i].starts_with("/") && fs::exists(command.argv[i], error)) paths.push_back(command.argv[i]);
    }
    return paths;
}

// Whether `path` is an executable built with AddressSanitizer, each path
// looked at once.
bool uses_address_sanitizer(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, bool> known;
    std::lock_guard lock(mutex);
    auto found = known.find(path);
    if (found != known.end()) return found->second;
    return known[path] = built_with_address_sanitizer(path);
}

// Whether the command, or a program beside it that it is given (a file, or
// one directly in a folder), is built with AddressSanitizer.
bool runs_address_sanitizer(const Command& command) {
    for (const std::string& path : own_files(command)) {
        if (uses_address_sanitizer(path)) return true;
        std::error_code error;
        if (path == command.path || !fs::is_directory(path, error)) continue;
        for (const auto& entry : fs::directory_iterator(path, error))
            if (uses_address_sanitizer(entry.path().string())) return true;
    }
    return false;
}

process::Setup setup_for(const Command& command, const Limits& limits) {
    process::Setup setup;
    setup.limits = &limits;
    setup.sandboxed = sandbox_on && !command.beside_checker;
    setup.suites_own = command.suites_own;
    if (setup.sandboxed) {
        setup.shown = own_files(command);
        if (!command.folder_shown.empty()) setup.shown.push_back(command.folder_shown);
        setup.shown.insert(setup.shown.end(), command.toolchains_shown.begin(), command.toolchains_shown.end());
    }
    setup.sanitized = runs_address_sanitizer(command);
    return setup;
}

// A run whose program could not be started, as a shell reports it: status
// 127 where nothing is found to run, else 126, and why on standard error.
Outcome not_started(int error) {
    Outcome outcome;
    outcome.exit_code = error == ENOENT || error == ENOTDIR ? 127 : 126;
    outcome.error_output = std::string("suite-check: the program cannot be started: ") + std::strerror(error) +
                           (error == ENOENT ? " (a #! line may name an interpreter that is not there)" : "") + "\n";
    return outcome;
}

Outcome run(const Command& command, const std::string& input, process::Setup setup, const Limits& limits) {
    LargeOutputScope scope;
    process::Pipe in, out, err;
    setup.input = in.read_end;
    setup.output = out.write_end;
    setup.error = err.write_end;
    process::Started started;
    auto close_pipes = [&] {
        for (int fd : {in.read_end, in.write_end, out.read_end, out.write_end, err.read_end, err.write_end})
            ::close(fd);
    };
    try {
        started = process::start(command, setup);
    } catch (const process::CannotStart& error) {
        close_pipes();
        return not_started(error.error);
    } catch (...) {
        close_pipes();
        throw;
    }
    ::close(in.read_end);
    ::close(out.write_end);
    ::close(err.write_end);
    process::PipeLimits pipe_limits{.output_bytes = limits.output_bytes,
                                    .stop_at_output_limit = true,
                                    .error_bytes = kept_error_bytes,
                                    .wall_seconds = limits.wall_seconds,
                                    .cpu_seconds = limits.cpu_seconds,
                                    .large_output_bytes = kept_output_bytes,
                                    .before_large_output = take_slot};
    Outcome outcome = process::pump(started, input, in.write_end, out.read_end, err.read_end, pipe_limits);
    process::Ended ended = process::reap(started);
    if (ended.start_error != 0) return not_started(ended.start_error);

    // Stopped here at a limit, the run has no status of its own.
    bool stopped = outcome.stop != Stop::exited;
    outcome.cpu_seconds = std::max(outcome.cpu_seconds, ended.cpu_seconds);
    outcome.peak_memory_bytes = std::max(outcome.peak_memory_bytes, ended.peak_memory_bytes);
    if (!stopped) {
        outcome.exit_code = ended.exit_code;
        outcome.signal = ended.signal;
        bool failed = ended.signal != 0 || ended.exit_code != 0;
        // The per-process limit on CPU time, or the run's, all its processes
        // together, where the look from here came late: one that used more
        // than its limit and still ended on its own is no pass.
        if (ended.signal == SIGXCPU ||
            (!ended.stopped_at_memory_budget && limits.cpu_seconds > 0 && outcome.cpu_seconds >= limits.cpu_seconds)) {
            outcome.stop = Stop::cpu_limit;
            outcome.signal = 0;
        } else if (ended.stopped_at_memory_budget ||
                   // Under an address-space limit a growing program fails
                   // its allocation rather than being killed.
                   (failed && limits.memory_bytes > 0 && outcome.peak_memory_bytes >= limits.memory_bytes / 10 * 8)) {
            outcome.stop = Stop::memory_limit;
        } else if (ended.signal == SIGXFSZ) {
            outcome.stop = Stop::file_size_limit;
        } else if (ended.signal != 0) {
            outcome.stop = Stop::signalled;
        }
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - started.at).count();
    return outcome;
}

}  // namespace

LargeOutputScope::LargeOutputScope() {
    ++scope_depth;
}

LargeOutputScope::~LargeOutputScope() {
    if (--scope_depth > 0 || !holds_slot) return;
    {
        std::lock_guard lock(slots_mutex);
        --slots_taken;
    }
    holds_slot = false;
    slot_given_back.notify_one();
}

void set_sandboxed(bool sandboxed) {
    sandbox_on = sandboxed;
}
bool sandboxed() {
    return sandbox_on;
}
std::string sandbox_unavailable() {
    return process::sandbox_unavailable();
}

std::string signal_name(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

Outcome run_piped(const Command& command, const std::string& input, const std::vector<File>& files,
                  const Limits& limits) {
    process::Setup setup = setup_for(command, limits);
    if (setup.sandboxed) {
        setup.files = files;
        return run(command, input, setup, limits);
    }
    if (files.empty()) return run(command, input, setup, limits);
    WorkingDirectory directory(files);
    setup.directory = directory.path();
    return run(command, input, setup, limits);
}

Outcome run_piped(const Command& command, const std::string& input, const std::string& directory,
                  const Limits& limits) {
    process::Setup setup = setup_for(command, limits);
    if (setup.sandboxed)
        setup.files = files_of(directory);
    else
        setup.directory = directory;
    return run(command, input, setup, limits);
}

namespace {

process::Setup terminal_setup(const Command& command, const std::string& directory, const Limits& limits) {
    process::Setup setup = setup_for(command, limits);
    if (setup.sandboxed)
        setup.files = files_of(directory);
    else
        setup.directory = directory;
    return setup;
}

// What the session tells of how it stopped, as the run's end.
TerminalStop stop_of(const process::TerminalSession& session) {
    double seconds = std::chrono::duration<double>(Clock::now() - session.started().at).count();
    process::Limit limit = session.limit();
    if (limit == process::Limit::none) return {.seconds = seconds};
    return {.stop = limit == process::Limit::cpu_time ? Stop::cpu_limit
                    : limit == process::Limit::output ? Stop::output_limit
                                                      : Stop::wall_limit,
            .seconds = seconds,
            .cpu_seconds = session.cpu_seconds_at_limit()};
}

bool stopped_at_limit(const process::TerminalSession& session) {
    return session.limit() != process::Limit::none;
}

}  // namespace

// A program that cannot be started shows nothing and ends at once, as its
// piped runs say why.
Screen run_at_terminal(const Command& command, const std::string& directory, const Limits& limits,
                       const std::string& expected_prompt) try {
    Screen screen;
    process::TerminalSession session(command, terminal_setup(command, directory, limits));
    // Looked at after every piece: only the prompt's length of the screen.
    process::ScreenStart start(expected_prompt.size());
    auto shows_prompt = [&] {
        return !expected_prompt.empty() && start.follow(session.raw()).starts_with(expected_prompt);
    };
    for (;;) {
        session.read(0, shows_prompt);
        if (shows_prompt()) {
            screen.waited = true;  // whenever it waits, the prompt is there
            break;
        }
        if (stopped_at_limit(session)) break;
        if (session.ended()) {
            session.read(0, shows_prompt);
            break;
        }
        if (session.waiting()) {
            screen.waited = true;
            // What was written before the read may still be on its way
            // through the terminal.
            session.read_written(shows_prompt);
            break;
        }
        session.read(1, shows_prompt);
    }
    screen.text = session.screen();
    screen.stop = stop_of(session);
    return screen;
} catch (const process::CannotStart&) {
    return {};
}

namespace {

enum class Settled { ended, waiting, limit };

// Reads until the program ends by itself, waits for input with everything
// typed taken, or meets a limit.
Settled settle(process::TerminalSession& session) {
    for (;;) {
        session.read(0);
        if (stopped_at_limit(session)) return Settled::limit;
        if (session.ended()) {
            session.read(0);
            return Settled::ended;
        }
        if (session.waiting()) {
            // What was written before the read may still be on its way
            // through the terminal.
            session.read_written();
            return stopped_at_limit(session) ? Settled::limit : Settled::waiting;
        }
        session.read(1);
    }
}

// Each line when the program waits for it; then as settle().
Settled type_lines(process::TerminalSession& session, const std::vector<std::string>& lines, int& lines_typed) {
    Settled settled;
    while ((settled = settle(session)) == Settled::waiting && static_cast<std::size_t>(lines_typed) < lines.size())
        session.type_line(lines[static_cast<std::size_t>(lines_typed++)]);
    return settled;
}

// What `give_more` (typing into `session`, whose program waits) makes of
// it; `echo` is what the terminal shows of what was typed, left out of the
// screen.
template <typename GiveMore>
FollowUp follow_up(process::TerminalSession& session, const std::string& echo, GiveMore give_more) {
    std::size_t typed_at = session.raw().size();
    give_more();
    FollowUp follow_up{.ended = settle(session) == Settled::ended, .screen = {}};
    std::string raw = session.raw();
    std::size_t shown = echo.empty() ? std::string::npos : raw.find(echo, typed_at);
    if (shown != std::string::npos) raw.erase(shown, echo.size());
    follow_up.screen = process::undo_terminal_line_ends(std::move(raw));
    return follow_up;
}

}  // namespace

Typing type_at_terminal(const Command& command, const std::string& directory, const Limits& limits,
                        const std::vector<std::string>& lines, bool follow_up_wait) try {
    Typing typing;
    {
        // Gone before the run that follows it up starts: each holds up to
        // the output limit.
        process::TerminalSession session(command, terminal_setup(command, directory, limits));
        Settled settled = type_lines(session, lines, typing.lines_typed);
        typing.ended = settled == Settled::ended;
        typing.waited_after_last_line = settled == Settled::waiting;
        typing.screen = session.screen();
        typing.stop = stop_of(session);
        if (!typing.waited_after_last_line || !follow_up_wait) return typing;
        typing.after_one_more_line =
            follow_up(session, further_line + "\r\n", [&] { session.type_line(further_line); });
        if (typing.after_one_more_line.ended) return typing;
    }
    // The further line is in its input now: the end of the input is given
    // to a run that has had the lines only.
    try {
        process::TerminalSession again(command, terminal_setup(command, directory, limits));
        int lines_typed = 0;
        if (type_lines(again, lines, lines_typed) == Settled::waiting)
            typing.after_end_of_input = follow_up(again, "", [&] { again.end_input(); });
    } catch (const process::CannotStart&) {
        // Started once, it is judged by that run.
    }
    return typing;
} catch (const process::CannotStart&) {
    Typing typing;
    typing.started = false;
    typing.ended = true;
    return typing;
}

Outcome outcome_at_terminal(const std::string& screen, const TerminalStop& stop) {
    return {.output = screen, .stop = stop.stop, .seconds = stop.seconds, .cpu_seconds = stop.cpu_seconds};
}

}  // namespace check
