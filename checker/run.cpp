/*
 * Runs a program to its end or to a limit and captures what it writes, either over pipes with
 * fixed input or at a pseudo-terminal with nothing typed. A command from resolve() goes to
 * run_piped() or run_at_terminal(), and both start it through spawn() as leader of its own process
 * group, so that a signal to the negative pid reaches its descendants in that group too. Whether a
 * program waits for input is read from /proc, which ties this to Linux. Terminal creation and
 * spawns share one lock, so descriptors do not leak between concurrent runs.
 */
#include "run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sstream>

extern char** environ;

namespace check {

namespace {

using Clock = std::chrono::steady_clock;

// A terminal's descriptors are not close-on-exec when they are made; no
// spawn on another thread may start in that moment and inherit them.
std::shared_mutex descriptor_guard;

// Setting the descriptor to -1 makes a second call harmless, and lets run_piped() use a negative
// value to mean that this end is finished.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Rounds up, so that poll() does not spin through the last fraction of a millisecond: 2.7 ms left
// gives 3. Up to 1 ms past the deadline the cast truncates to 0 and the result is still 1, which
// is why run_piped() compares the clock as well.
int milliseconds_left(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

void decode_status(int status, Outcome& outcome) {
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// The pointers reach into `command.argv`, so the command must outlive the result and stay
// unchanged. The closing null is how posix_spawn() finds the end of the list.
std::vector<char*> argument_pointers(const Command& command) {
    std::vector<char*> pointers;
    for (const std::string& word : command.argv) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The kernel gives the number of the system call the process is blocked in, then its arguments in
// hexadecimal. A read of descriptor 0 on x86-64 starts "0 0x0". A process that has gone or cannot
// be inspected counts as not blocked.
bool blocked_on_input(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string first_argument;
    if (!(file >> number >> first_argument)) return false;  // "running"
    bool reads_fd0 = (number == SYS_read || number == SYS_readv) && first_argument == "0x0";
#ifdef SYS_select
    // For the select and poll families the descriptors are not examined, so a wait on anything
    // counts. Some architectures lack these two older calls, hence the #ifdef.
    if (number == SYS_select || number == SYS_poll) return true;
#endif
    return reads_fd0 || number == SYS_pselect6 || number == SYS_ppoll;
}

std::vector<int> children(int pid) {
    std::vector<int> found;
    std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (int child; file >> child;) found.push_back(child);
    return found;
}

// Starts `command` with the descriptors `actions` sets up (and then frees),
// in `directory` if given, in a process group (POSIX_SPAWN_SETPGROUP) or a
// session (POSIX_SPAWN_SETSID) of its own. SIGPIPE, which this process
// ignores, is back at its default. Returns 0 or the error.
int spawn(const Command& command, posix_spawn_file_actions_t& actions, const std::string& directory, short flags,
          pid_t& pid) {
    // File actions run in the order they were added, so the directory changes after the caller's
    // redirections but before the program is executed. A relative `command.path` would then be
    // looked up in the new directory.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 stands for the child's own pid. It applies only when `flags` holds
    // POSIX_SPAWN_SETPGROUP; with POSIX_SPAWN_SETSID the new session already makes the child a
    // group leader.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | flags));
    std::vector<char*> argv = argument_pointers(command);
    int spawned;
    {
        // Shared, so spawns may overlap each other; only the exclusive lock around openpty() keeps
        // them out.
        std::shared_lock lock(descriptor_guard);
        spawned = ::posix_spawn(&pid, command.path.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

// Drops a carriage return only directly before a newline: "a\r\nb" becomes "a\nb", while a lone
// "\r", also one at the very end, stays.
std::string undo_terminal_line_ends(const std::string& screen) {
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\r' && i + 1 < screen.size() && screen[i + 1] == '\n') continue;
        text += screen[i];
    }
    return text;
}

}  // namespace

// Finds the program much as a shell does. If nothing executable is found, `path` stays empty and
// no error is raised; `argv` keeps the words as given in either case.
Command resolve(const std::vector<std::string>& words) {
    Command command{.path = "", .argv = words};
    // Absolute, since a data-file program runs in a directory of its own.
    auto absolute = [](const std::string& path) { return std::filesystem::absolute(path).string(); };
    if (words.empty()) return command;
    auto executable = [](const std::string& path) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    const std::string& name = words[0];
    // A name with a slash is taken as a path and is not searched for in PATH.
    if (name.find('/') != std::string::npos) {
        if (executable(name)) command.path = absolute(name);
        return command;
    }
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        // An empty entry between two colons means the current directory, by the usual PATH
        // convention.
        std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (executable(candidate)) {
            command.path = absolute(candidate);
            break;
        }
    }
    return command;
}

std::string signal_name(int signal) {
    // Signals without an abbreviation, such as the real-time ones, give null and are shown by
    // number.
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

namespace {

// For a pipe the link reads like "pipe:[1234]", with the inode number, so two processes holding
// the same pipe give equal strings. Empty if the link cannot be read.
std::string standard_input_of(int pid) {
    std::error_code error;
    auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", error);
    return error ? "" : target.string();
}

// Only a read of the standard input the run was given counts: a process
// of the candidate reading a pipe from another is working, not waiting.
bool waiting_on(int pid, const std::string& input) {
    if (standard_input_of(pid) == input && blocked_on_input(pid)) return true;
    for (int child : children(pid)) {
        if (waiting_on(child, input)) return true;
    }
    return false;
}

}  // namespace

// Searches the process and its descendants for one blocked on the same standard input as `pid`.
// The empty check matters: two unreadable links would otherwise compare equal.
bool waiting_for_input(int pid) {
    std::string input = standard_input_of(pid);
    return !input.empty() && waiting_on(pid, input);
}

// One poll loop feeds the input, collects the output and watches for the exit together, since
// doing them in turn could deadlock once a pipe fills up. Throws if the pipes cannot be made or
// the program cannot be started; a timeout or too much output is reported in the outcome instead.
Outcome run_piped(const Command& command, const std::string& input, const std::string& directory,
                  const Limits& limits) {
    Outcome outcome;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipes are close-on-exec, but the copies made by dup2 are not, so the program keeps just
    // descriptors 0 and 1 of them.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    auto start = Clock::now();
    int spawned = spawn(command, actions, directory, POSIX_SPAWN_SETPGROUP, pid);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends are closed in this process by now. Otherwise the output would never reach
    // end of file, as this process would itself still hold a write end.
    int to_child = in[1], from_child = out[0];
    if (spawned != 0) {
        close_fd(to_child);
        close_fd(from_child);
        throw std::runtime_error("cannot start " + command.path + ": " + std::strerror(spawned));
    }
    // A pidfd becomes readable when the process ends, so the exit can wake the same poll(). Where
    // the call fails, the value is negative and the loop falls back to waitpid().
    int exit_watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));

    std::size_t written = 0;
    // With nothing to send, the program sees end of file at its first read.
    if (input.empty()) close_fd(to_child);
    // A blocking write larger than the free space in the pipe would stall the loop, and with it
    // the reading of output and the deadline.
    if (to_child >= 0) ::fcntl(to_child, F_SETFL, O_NONBLOCK);
    auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.seconds));
    bool exited = false, reaped = false;
    char buffer[65536];

    while (from_child >= 0 || !exited) {
        pollfd fds[3];
        int count = 0;
        if (from_child >= 0) fds[count++] = {from_child, POLLIN, 0};
        if (to_child >= 0) fds[count++] = {to_child, POLLOUT, 0};
        // Left out once the exit is seen: a pidfd stays readable, and poll() would return at once
        // each time.
        if (!exited && exit_watch >= 0) fds[count++] = {exit_watch, POLLIN, 0};
        int wait = milliseconds_left(deadline);
        if (wait == 0 || Clock::now() >= deadline) {
            outcome.timed_out = true;
            // Must be asked before the kill below, while the processes are still there to inspect.
            outcome.waiting_for_input = waiting_for_input(pid);
            break;
        }
        if (exit_watch < 0 && from_child < 0) {
            // No pidfd: the output has ended, so only the exit is left to wait for.
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                decode_status(status, outcome);
                reaped = true;
                break;
            }
            // Nothing signals the exit here, so waitpid() is tried again about every millisecond.
            wait = std::min(wait, 1);
        }
        if (::poll(fds, static_cast<nfds_t>(count), wait) < 0 && errno != EINTR) break;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == from_child) {
                ssize_t n = ::read(from_child, buffer, sizeof buffer);
                if (n > 0) outcome.output.append(buffer, static_cast<std::size_t>(n));
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) close_fd(from_child);
            } else if (fds[i].fd == to_child) {
                ssize_t n = ::write(to_child, input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // A program may close its input early; the write then fails, and the rest of the
                // input is dropped while its output is still read.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                    close_fd(to_child);
            } else {
                // The program has ended; what it left running is stopped.
                exited = true;
                ::kill(-pid, SIGKILL);
            }
        }
        // Output of exactly the limit is allowed. With a limit of 100 bytes, 100 pass unmarked,
        // while 101 are cut to 100 and marked as limited.
        if (outcome.output.size() > limits.output_bytes) {
            outcome.output.resize(limits.output_bytes);
            outcome.output_limited = true;
            break;
        }
    }
    close_fd(to_child);
    close_fd(from_child);
    close_fd(exit_watch);
    // Until it is reaped, the ended process keeps its pid reserved, so the group kill cannot hit a
    // stranger. Once reaped, the number may be reused and must not be signalled.
    if (!reaped) {
        ::kill(-pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // After a stop at a limit, the status would show the SIGKILL sent from here rather than an
        // end of the program's own.
        if (!outcome.timed_out && !outcome.output_limited) decode_status(status, outcome);
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
}

// Shows what the program writes before it first wants input. It ends at the expected prompt, at
// the program's exit, at a wait for input or at the deadline, and whatever still runs is then
// killed.
Screen run_at_terminal(const Command& command, const std::string& directory, const Limits& limits,
                       const std::string& expected_prompt) {
    Screen screen;
    int master = -1, terminal = -1;
    char terminal_name[128];
    {
        // openpty's descriptors are not close-on-exec when they are made.
        std::unique_lock lock(descriptor_guard);
        if (::openpty(&master, &terminal, terminal_name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    }
    // A new session whose first terminal opened becomes its controlling
    // terminal, as forkpty makes it, without copying this process.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, terminal_name, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    pid_t pid = -1;
    int spawned = spawn(command, actions, directory, POSIX_SPAWN_SETSID, pid);
    // Only the program's side holds the terminal from here on, so reads from the master fail once
    // the last holder has gone.
    close_fd(terminal);
    if (spawned != 0) {
        close_fd(master);
        throw std::runtime_error("cannot start " + command.path + ": " + std::strerror(spawned));
    }
    ::fcntl(master, F_SETFL, O_NONBLOCK);

    std::string raw;
    // The prompt must stand at the very start of the screen, compared after line ends are undone.
    // An empty prompt never matches, which leaves the decision to the other checks.
    auto shows_prompt = [&] {
        return !expected_prompt.empty() && undo_terminal_line_ends(raw).starts_with(expected_prompt);
    };
    // Reads what the terminal holds, waiting up to `wait_ms` for each piece,
    // and stops early once the prompt is there.
    auto drain = [&](int wait_ms) {
        char buffer[4096];
        while (!shows_prompt()) {
            pollfd fd{master, POLLIN, 0};
            if (::poll(&fd, 1, wait_ms) <= 0) return;
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return;  // EIO: every holder of the terminal has gone
            raw.append(buffer, static_cast<std::size_t>(n));
        }
    };
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.seconds));
    for (;;) {
        drain(0);
        if (shows_prompt()) {
            screen.waited = true;  // whenever it waits, the prompt is there
            break;
        }
        int status;
        // Reading again after the exit picks up what was written between the first drain and the
        // end of the program.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            drain(0);
            pid = -1;
            break;
        }
        // Tested before the deadline, so a program found waiting just as time runs out counts as
        // waiting, not as timed out.
        if (waiting_for_input(pid)) {
            screen.waited = true;
            // What was written before the read may still be on its way
            // through the terminal; collect it until the terminal is quiet.
            drain(20);
            break;
        }
        if (Clock::now() >= deadline) {
            screen.timed_out = true;
            break;
        }
        // Pauses for up to 1 ms, or less if output arrives, so the loop does not keep a processor
        // busy.
        pollfd fd{master, POLLIN, 0};
        ::poll(&fd, 1, 1);
    }
    // `pid` is -1 if the loop has already reaped the program; signalling its old number could
    // reach an unrelated group.
    if (pid > 0) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    close_fd(master);
    screen.text = undo_terminal_line_ends(raw);
    return screen;
}

}  // namespace check
