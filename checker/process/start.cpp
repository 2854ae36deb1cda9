#include "start.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "descriptors.hpp"
#include "running.hpp"
#include "sandbox_client.hpp"
#include "sandbox_protocol.hpp"

extern char** environ;

namespace check::process {

std::shared_mutex descriptor_guard;

namespace {

// What a plain child sets up between vfork and exec, all of it made
// before: the child shares this process's memory with threads that may
// hold a lock or be allocating, so it makes system calls only.
struct PlainChild {
    const char* path = nullptr;
    char* const* argv = nullptr;
    int streams[3] = {-1, -1, -1};
    int record = -1;                  // the helper's record of the program, at plain_record_fd
    const char* terminal = nullptr;   // opened after setsid: the controlling terminal
    const char* directory = nullptr;  // or the judge's own
    bool default_sigpipe = true;
    // Set before exec, so that no instruction of the program runs without
    // them; the process limit is left out, as it would count every process
    // of the user.
    struct Limit {
        int resource;
        rlim_t value;
    };
    Limit limits[5] = {};
    int limit_count = 0;
};

void add_limit(PlainChild& child, int resource, rlim_t value) {
    child.limits[child.limit_count++] = {resource, value};
}

void plan_limits(PlainChild& child, const Limits& limits, bool sanitized) {
    // A sanitized program maps terabytes of shadow address space at start.
    if (limits.memory_bytes > 0 && !sanitized) add_limit(child, RLIMIT_AS, limits.memory_bytes);
    add_limit(child, RLIMIT_FSIZE, limits.file_size_bytes);
    add_limit(child, RLIMIT_NOFILE, static_cast<rlim_t>(limits.open_files));
    add_limit(child, RLIMIT_STACK, limits.stack_bytes);
    add_limit(child, RLIMIT_CORE, 0);
}

// A descriptor as one of the program's own 0, 1 or 2, open across exec.
bool place(int fd, int target) {
    if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

// The errno of the child's step that failed, in `error`, which the parent
// reads once vfork returns.
[[noreturn]] void fail_child(volatile int& error) {
    error = errno;
    ::_exit(127);
}

// In the child: the program, or its failure in `error`.
[[noreturn]] void become_plain_child(const PlainChild& child, volatile int& error) {
    auto fail = [&] { fail_child(error); };
    if (child.terminal) {
        if (::setsid() < 0) fail();
        int fd = ::open(child.terminal, O_RDWR);
        if (fd < 0 || !place(fd, 0) || !place(0, 1) || !place(0, 2)) fail();
        if (fd > 2) ::close(fd);
    } else {
        if (::setpgid(0, 0) != 0) fail();
        for (int i = 0; i < 3; ++i)
            if (child.streams[i] >= 0 && !place(child.streams[i], i)) fail();
        for (int i = 0; i < 3; ++i)
            if (child.streams[i] < 0) ::close(i);
    }
    if (!place(child.record, plain_record_fd)) fail();
    if (child.directory && ::chdir(child.directory) != 0) fail();
    for (int i = 0; i < child.limit_count; ++i) {
        rlimit limit{child.limits[i].value, child.limits[i].value};
        ::setrlimit(static_cast<__rlimit_resource>(child.limits[i].resource), &limit);
    }
    // The judge has no handlers, which would run here on its memory; of
    // what it ignores only SIGPIPE is the program's to have by default.
    if (child.default_sigpipe) ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(child.path, child.argv, environ);
    fail_child(error);
}

// The helper's next record of a plain run; kind 0 where it has none (it
// was ended with the run).
SandboxRecord next_record(int fd) {
    SandboxRecord record;
    ssize_t n;
    do n = ::read(fd, &record, sizeof record);
    while (n < 0 && errno == EINTR);
    return n == sizeof record ? record : SandboxRecord{};
}

// The helper's record of the program's end, once the helper has ended; where
// a limit's stop ended both, the helper's own end stands for the program's,
// and its use is the one looked at before the stop.
Ended reap_plain(Started& started) {
    Ended ended;
    int status = 0;
    remove_running(started.pid);
    while (::waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
    }
    SandboxRecord record = next_record(started.status_pipe);
    if (record.kind == SandboxRecord::ended) {
        status = record.status;
        ended.cpu_seconds = record.cpu_seconds;
        ended.peak_memory_bytes = record.peak_memory_bytes;
    }
    if (WIFEXITED(status)) ended.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    return ended;
}

}  // namespace

std::string sandbox_helper() {
    std::filesystem::path self = own_executable();
    std::filesystem::path beside = self.parent_path() / "suite-check-sandbox";
    if (!self.empty() && ::access(beside.c_str(), X_OK) == 0) return beside.string();
    return SANDBOX_HELPER;
}

Started start(const Command& command, const Setup& setup) {
    if (setup.sandboxed) return start_sandboxed(command, setup);
    Started started;
    PlainChild child;
    // The program is the helper's child (see plain_run_word).
    static const std::string helper = sandbox_helper();
    std::vector<char*> argv = pointers(command.argv);
    argv.insert(argv.begin(), {const_cast<char*>(helper.c_str()), const_cast<char*>(plain_run_word),
                               const_cast<char*>(command.path.c_str())});
    child.path = helper.c_str();
    child.argv = argv.data();
    child.default_sigpipe = setup.default_sigpipe;
    char terminal[128];
    if (setup.terminal) {
        if (::ttyname_r(setup.input, terminal, sizeof terminal) != 0) throw std::runtime_error("ttyname failed");
        child.terminal = terminal;
    }
    child.streams[0] = setup.input;
    child.streams[1] = setup.output;
    child.streams[2] = setup.error;
    if (!setup.directory.empty()) child.directory = setup.directory.c_str();
    if (setup.limits) plan_limits(child, *setup.limits, setup.sanitized);
    int record[2];
    if (::pipe2(record, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2 failed: ") + std::strerror(errno));
    child.record = record[1];
    auto close_record = [&] {
        close_fd(record[0]);
        close_fd(record[1]);
    };
    // vfork, not posix_spawn: that maps and unmaps a stack for each child,
    // and each unmapping interrupts every CPU this process's threads run on.
    // No signal may reach the child before its exec: it runs on this memory.
    sigset_t all, mask;
    sigfillset(&all);
    volatile int error = 0;
    started.at = Clock::now();
    auto registering = starting_a_run();
    {
        std::shared_lock lock(descriptor_guard);
        ::pthread_sigmask(SIG_SETMASK, &all, &mask);
        started.pid = ::vfork();
        if (started.pid == 0) become_plain_child(child, error);
        ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    }
    if (started.pid < 0) {
        int failed = errno;
        close_record();
        throw std::runtime_error(std::string("cannot start ") + command.path + ": " + std::strerror(failed));
    }
    close_fd(record[1]);
    // Failed before the helper ran (a terminal, a working directory), or
    // the helper's record that the program's exec failed.
    int failed = error;
    SandboxRecord start_record = failed == 0 ? next_record(record[0]) : SandboxRecord{};
    if (failed == 0 && start_record.kind != SandboxRecord::started) failed = start_record.error;
    if (failed != 0 || start_record.kind != SandboxRecord::started) {
        ::waitpid(started.pid, nullptr, 0);
        close_record();
        if (start_record.kind == SandboxRecord::exec_failed &&
            (failed == ENOENT || failed == EACCES || failed == ENOEXEC || failed == ENOTDIR))
            throw CannotStart("cannot start " + command.path + ": " + std::strerror(failed), failed);
        throw std::runtime_error("cannot start " + command.path +
                                 (failed != 0 ? std::string(": ") + std::strerror(failed) : " through " + helper));
    }
    add_running(started.pid);
    registering.unlock();
    started.status_pipe = record[0];
    started.exit_watch = static_cast<int>(::syscall(SYS_pidfd_open, started.pid, 0));
    return started;
}

void stop(const Started& started) {
    if (started.pid <= 0) return;
    if (started.sandboxed)
        stop_sandboxed(started);
    else
        ::kill(-started.pid, SIGKILL);
}

Ended reap(Started& started) {
    Ended ended = started.sandboxed ? reap_sandboxed(started) : reap_plain(started);
    close_fd(started.status_pipe);
    close_fd(started.exit_watch);
    started.pid = -1;
    return ended;
}

}  // namespace check::process
