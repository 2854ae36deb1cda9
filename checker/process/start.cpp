/*
 * Starts a program, stops it and collects how it ended, passing sandboxed runs on to the sandbox
 * client and handling plain ones here. A plain run becomes one message to a helper process that
 * each thread starts at its first such run and keeps until the thread ends. The helper answers
 * with the program's pid and a pidfd, and later writes a record of its end into a pipe made for
 * that run. The calls go in the order start, perhaps stop, then reap, with Started carrying the
 * pid and descriptors between them.
 */
#include "start.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "descriptor_message.hpp"
#include "descriptors.hpp"
#include "running.hpp"
#include "sandbox_client.hpp"
#include "sandbox_protocol.hpp"

extern char** environ;

namespace check::process {

std::shared_mutex descriptor_guard;

namespace {

// The limits a plain run's program is started with, so that no instruction
// of it runs without them; the process limit is left out, as it would count
// every process of the user.
std::vector<std::pair<int, std::size_t>> plain_limits(const Limits& limits, bool sanitized) {
    // Each pair is set as both the soft and the hard limit. A memory limit of 0 leaves the address
    // space unlimited.
    std::vector<std::pair<int, std::size_t>> set;
    // A sanitized program maps terabytes of shadow address space at start.
    if (limits.memory_bytes > 0 && !sanitized) set.emplace_back(RLIMIT_AS, limits.memory_bytes);
    set.emplace_back(RLIMIT_FSIZE, limits.file_size_bytes);
    set.emplace_back(RLIMIT_NOFILE, static_cast<std::size_t>(limits.open_files));
    set.emplace_back(RLIMIT_STACK, limits.stack_bytes);
    set.emplace_back(RLIMIT_CORE, 0);
    return set;
}

// The helper's next record of a plain run; kind 0 where it has none.
SandboxRecord next_record(int fd) {
    SandboxRecord record;
    ssize_t n;
    do n = ::read(fd, &record, sizeof record);
    while (n < 0 && errno == EINTR);
    // Anything but a whole record, such as the 0 bytes of end of file, becomes a default record,
    // whose kind 0 is none of the named kinds.
    return n == sizeof record ? record : SandboxRecord{};
}

// The thread's starter of plain runs: the sandbox's helper, started once
// (see plain_run_word), as a child of this thread, which its end follows.
class PlainStarter {
public:
    PlainStarter() {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
            throw std::runtime_error("socketpair failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made by dup2 loses close-on-exec, so the helper keeps this one socket while
        // both original descriptors close at its exec.
        posix_spawn_file_actions_adddup2(&actions, sockets[1], request_socket_fd);
        std::string path = sandbox_helper();
        std::vector<std::string> words{"suite-check-sandbox", plain_run_word};
        std::vector<char*> argv = pointers(words);
        // The helper's programs have this environment, less the variable.
        std::vector<std::string> variables{std::string(starter_variable) + "=" + std::to_string(::getpid())};
        for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
        std::vector<char*> environment = pointers(variables);
        int spawned;
        {
            std::shared_lock lock(descriptor_guard);
            spawned = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environment.data());
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(sockets[1]);
        // posix_spawn returns its error number, so errno is not looked at here.
        if (spawned != 0) {
            ::close(sockets[0]);
            throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
        }
        socket_ = sockets[0];
    }
    // The socket is closed before the wait; in the other order the wait could block on a helper
    // still listening for requests.
    ~PlainStarter() {
        ::close(socket_);
        ::waitpid(pid_, nullptr, 0);
    }
    PlainStarter(const PlainStarter&) = delete;
    PlainStarter& operator=(const PlainStarter&) = delete;

    // The program started, and a pidfd of it (-1 where it did not start).
    std::pair<PlainAnswer, int> start(const PlainRequest& request, const std::vector<int>& fds) {
        std::string data = message_of(plain_request_words(request));
        if (!send_with_descriptors(socket_, data.data(), data.size(), fds))
            throw std::runtime_error("the starter of plain runs has gone");
        PlainAnswer answer;
        std::vector<int> pidfd;
        if (receive_with_descriptors(socket_, &answer, sizeof answer, pidfd, 1) != sizeof answer)
            throw std::runtime_error("the starter of plain runs has gone");
        return {answer, pidfd.empty() ? -1 : pidfd.front()};
    }

private:
    pid_t pid_ = -1;
    int socket_ = -1;
};

PlainStarter& plain_starter() {
    // With one starter a thread, a request and its answer need no lock. If the constructor throws,
    // the next call tries again.
    thread_local PlainStarter starter;
    return starter;
}

// The helper's record of the program's end; one the helper could not give
// (it has gone) is the judge's failure.
Ended reap_plain(Started& started) {
    Ended ended;
    // Unregistered before the record is read, since once the program has been waited for its
    // number may belong to another process.
    remove_running(started.pid);
    SandboxRecord record = next_record(started.status_pipe);
    if (record.kind != SandboxRecord::ended) throw std::runtime_error("the starter of plain runs has gone");
    // Exit status 3 gives exit_code 3 and signal 0; death by SIGKILL gives exit_code 0 and signal
    // 9, so an exit_code of 0 alone does not mean success.
    if (WIFEXITED(record.status)) ended.exit_code = WEXITSTATUS(record.status);
    if (WIFSIGNALED(record.status)) ended.signal = WTERMSIG(record.status);
    ended.cpu_seconds = record.cpu_seconds;
    ended.peak_memory_bytes = record.peak_memory_bytes;
    return ended;
}

}  // namespace

std::string sandbox_helper() {
    std::filesystem::path self = own_executable();
    std::filesystem::path beside = self.parent_path() / "suite-check-sandbox";
    // With an empty `self`, `beside` would be a bare relative name looked up in the working
    // directory, hence the first test.
    if (!self.empty() && ::access(beside.c_str(), X_OK) == 0) return beside.string();
    return SANDBOX_HELPER;
}

Started start(const Command& command, const Setup& setup) {
    if (setup.sandboxed) return start_sandboxed(command, setup);
    Started started;
    PlainRequest request{.path = command.path,
                         .argv = command.argv,
                         .directory = setup.directory,
                         .default_sigpipe = setup.default_sigpipe};
    if (setup.limits) request.limits = plain_limits(*setup.limits, setup.sanitized);
    std::vector<int> fds;
    // The terminal goes by name, not as a descriptor, because the helper has to open it after
    // setsid for it to become the controlling terminal.
    if (setup.terminal) {
        char terminal[128];
        if (::ttyname_r(setup.input, terminal, sizeof terminal) != 0) throw std::runtime_error("ttyname failed");
        request.terminal = terminal;
    }
    int record[2];
    if (::pipe2(record, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2 failed: ") + std::strerror(errno));
    // The record's descriptor must come first, then the open streams in order. Input 5, output -1
    // and error 7 send the record's, 5 and 7, with only closed[1] set.
    fds.push_back(record[1]);
    int streams[3] = {setup.input, setup.output, setup.error};
    for (int fd = 0; fd < 3; ++fd) {
        request.closed[fd] = setup.terminal || streams[fd] < 0;
        if (!request.closed[fd]) fds.push_back(streams[fd]);
    }
    // Taken before the request, so a thread's first plain run also counts the start of its helper.
    started.at = Clock::now();
    // Held until add_running below, so that the program is never running but unregistered while
    // this lock is free.
    auto registering = starting_a_run();
    std::pair<PlainAnswer, int> answered;
    try {
        answered = plain_starter().start(request, fds);
    } catch (...) {
        ::close(record[0]);
        ::close(record[1]);
        throw;
    }
    ::close(record[1]);
    // With this process's write end closed, a helper that goes without reporting shows as end of
    // file in next_record instead of a read that never returns.
    const PlainAnswer& answer = answered.first;
    if (!answer.started) {
        ::close(record[0]);
        int failed = answer.error;
        // Only these exec errors are put down to the program. A failure before the exec, or
        // another errno such as ENOMEM, is thrown as a plain runtime_error.
        if (answer.exec_failed && (failed == ENOENT || failed == EACCES || failed == ENOEXEC || failed == ENOTDIR))
            throw CannotStart("cannot start " + command.path + ": " + std::strerror(failed), failed);
        throw std::runtime_error("cannot start " + command.path + ": " + std::strerror(failed));
    }
    started.pid = answer.pid;
    add_running(started.pid);
    registering.unlock();
    started.status_pipe = record[0];
    started.exit_watch = answered.second;
    return started;
}

void stop(const Started& started) {
    // Negating the pid names a process group: 0 would signal this process's own group, and -1
    // would become process 1.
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
    // Makes a later stop() do nothing, rather than signal a group whose number may have been
    // reused.
    started.pid = -1;
    return ended;
}

}  // namespace check::process
