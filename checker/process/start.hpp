#pragma once

// Starting a program behind one set-up step: its descriptors, working
// directory, session, signal dispositions, limits and, for a program we did
// not write, a sandbox of its own:
// - new user, PID, mount, network, IPC and UTS namespaces (made without root
//   as with it); started by root it runs as nobody; the PID namespace's
//   first process, a small init, reaps, holds all the run's processes
//   together to the memory limit (their resident memory, looked at every
//   10 ms), and when the program ends ends everything still running in
//   the namespace;
// - a root of its own: the system's directories read-only, a
//   size-limited writable working directory holding only the run's files
//   (fresh, or emptied since the run before),
//   the program's own files read-only, its own /proc, a minimal /dev; the
//   suite's own programs hidden wherever the system's directories hold
//   them;
// - a loopback of its own and no other network; PATH, HOME and LANG only;
// - no new privileges, no core dumps, a seccomp filter against TIOCSTI,
//   ptrace, keyctl, io_uring and the memory no process maps (memfd_create,
//   shmget, msgget, mq_open).
// The user, network and UTS namespaces are made once per thread and
// shared by its runs, and so are the mount namespace and root, and the
// PID and IPC namespaces and their init, wherever the thread's run before
// has ended: the init leaves them as fresh ones between runs (see
// sandbox.cpp). An unsandboxed program is started by vfork from the
// thread's plain starter, the sandbox's helper started once per thread:
// the child of that small process, so that its peak memory, which Linux
// starts at exec from the memory the process had, is its own and not
// suite-check's.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "command.hpp"
#include "limits.hpp"

namespace check::process {

using Clock = std::chrono::steady_clock;

struct Setup {
    // Become the program's descriptors 0, 1 and 2; -1 leaves one closed.
    int input = -1;
    int output = -1;
    int error = -1;
    std::string directory;           // an unsandboxed run's working directory; empty: this one's
    std::vector<File> files;         // a sandboxed run's working directory holds these only
    std::vector<std::string> shown;  // paths a sandboxed run sees, read-only, where they are
    bool terminal = false;           // a session whose controlling terminal is its descriptor 0
    bool default_sigpipe = true;     // else SIGPIPE stays as this process has it
    const Limits* limits = nullptr;  // none: no limits
    bool sandboxed = false;
    bool suites_own = false;  // see Command::suites_own
    // Built with AddressSanitizer: it has no address-space limit (its shadow
    // memory alone is terabytes), its resident memory counts all the same;
    // in a sandbox its leak check, which stops the process's threads with
    // ptrace, is off, as the filter refuses ptrace and the check would end
    // every run with status 1.
    bool sanitized = false;
};

struct Started {
    pid_t pid = -1;        // the program, or the sandbox process that holds it
    int exit_watch = -1;   // readable once the run has ended: a pidfd of `pid`, or a
                           // sandbox's report of the program's end
    int process_fd = -1;   // a sandbox process's pidfd
    int status_pipe = -1;  // the helper's record of the program's end (a sandbox's: = exit_watch)
    bool sandboxed = false;
    // What /proc counted for `pid` before the run: a sandbox's init is
    // kept from run to run, and holds what the runs before it used.
    double cpu_seconds_before = 0;
    Clock::time_point at;
};

struct Ended {
    int exit_code = 0;
    int signal = 0;
    double cpu_seconds = 0;
    std::size_t peak_memory_bytes = 0;      // a sandboxed run's: the largest sum over its processes too
    bool stopped_at_memory_budget = false;  // a sandboxed run's processes together went past Limits::memory_bytes
    int start_error = 0;                    // errno where the program itself could not be started (exec failed)
};

// The program itself cannot be started (no such file, no interpreter, not
// executable): the program's own fault, not the judge's.
struct CannotStart : std::runtime_error {
    int error;
    CannotStart(const std::string& what, int error) : std::runtime_error(what), error(error) {}
};

// The suite's own programs, which no sandboxed run may see unless it is
// one of them: told before the first sandboxed run, as each thread's
// sandbox hides them when it starts.
void set_hidden_programs(std::vector<std::string> paths);
// Starts the walk of the system folders for copies of them, which the
// first sandbox waits for, on a thread of its own: it goes on while the
// files handed in are taken and the first cases are made.
void look_for_copies_of_the_suite();

// Throws CannotStart when the program's exec fails, another exception when
// nothing can be started at all.
Started start(const Command& command, const Setup& setup);
// Stops everything the run started.
void stop(const Started& started);
// Waits for the end of `started` and frees what it holds.
Ended reap(Started& started);

// The sandbox's helper: beside suite-check, else where it was built.
std::string sandbox_helper();

// Whether a sandbox can be made here; else why not, naming the setting.
std::string sandbox_unavailable();

// The sandbox this machine allows, chosen once: the namespaced one above;
// else, where namespaces are refused (a container's system call filter, a
// distribution's policy), the second tier: each run's program held by
// Landlock to the system's folders and what it is shown, read-only, and
// its working folder on disk; the same system call filters; as root, each
// worker's runs as a user of their own; its processes found below its
// init, their subreaper, and ended after it (see sandbox.cpp).
enum class SandboxTier { none, namespaces, second };
SandboxTier sandbox_tier();
// The tier, and what it gives up, as the reports name it.
std::string sandbox_description();
// What --no-sandbox gives up, as the warning and the reports say it.
std::string unsandboxed_description();

// The users and groups (the same numbers) root's second-tier runs take,
// one a worker thread; none may be a user of the machine's.
struct RunUsers {
    uid_t first;
    uid_t last;
};
inline constexpr RunUsers default_run_users{1900000000, 1900000999};
void set_run_users(RunUsers users);
// As --sandbox-users takes it: FIRST-LAST.
std::string run_users_text(const RunUsers& users);
std::optional<RunUsers> read_run_users(const std::string& text);

}  // namespace check::process
