#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        read_end = fds[0];
        write_end = fds[1];
    }
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

InputFile::InputFile(const std::string& contents) : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("cannot make a temporary file");
    std::fwrite(contents.data(), 1, contents.size(), file_);
    std::fflush(file_);
    ::lseek(fd(), 0, SEEK_SET);
}

off_t InputFile::offset() const {
    return ::lseek(fd(), 0, SEEK_CUR);
}

std::string program_path(std::string_view program) {
    return std::string(PROGRAM_DIR) + "/" + std::string(program);
}

std::vector<std::string> all_programs() {
    std::vector<std::string> programs;
    std::string_view list = PROGRAM_LIST;
    while (!list.empty()) {
        std::size_t end = std::min(list.find(' '), list.size());
        programs.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return programs;
}

RunResult run_program(std::string_view program, std::string_view input, const RunOptions& options) {
    // Writing to a child that has ended must not end the test.
    std::signal(SIGPIPE, SIG_IGN);

    Pipe in, out, err;
    int output_file = -1;
    if (!options.output_file.empty()) {
        output_file = ::open(options.output_file.c_str(), O_WRONLY | O_CLOEXEC);
        if (output_file < 0) throw std::runtime_error("cannot open " + options.output_file);
    }

    if (options.nonblocking_input) ::fcntl(in.read_end, F_SETFL, O_NONBLOCK);
    if (options.nonblocking_output) ::fcntl(out.write_end, F_SETFL, O_NONBLOCK);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, options.input_fd >= 0 ? options.input_fd : in.read_end,
                                     0);
    posix_spawn_file_actions_adddup2(&actions, output_file >= 0 ? output_file : out.write_end, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, 2);
    if (options.close_input) posix_spawn_file_actions_addclose(&actions, 0);
    if (options.close_output) posix_spawn_file_actions_addclose(&actions, 1);
    if (options.close_error) posix_spawn_file_actions_addclose(&actions, 2);
    if (!options.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());

    // The child starts with the default SIGPIPE even though we ignore it,
    // unless it is to inherit our ignoring it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (!options.ignore_sigpipe) sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string path = program_path(program);
    std::vector<char*> argv{path.data()};
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close_fd(in.read_end);
    close_fd(out.write_end);
    close_fd(err.write_end);
    close_fd(output_file);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));

    RunResult result;
    std::size_t written = 0;
    if (options.pause_seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(options.pause_seconds));
    if (input.empty() || options.input_fd >= 0) close_fd(in.write_end);
    if (in.write_end >= 0) ::fcntl(in.write_end, F_SETFL, O_NONBLOCK);
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeout_seconds);

    while (out.read_end >= 0 || err.read_end >= 0) {
        pollfd fds[3];
        int count = 0;
        for (int fd : {out.read_end, err.read_end}) {
            if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
        }
        if (in.write_end >= 0) fds[count++] = {in.write_end, POLLOUT, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in.write_end) {
                ssize_t n = ::write(in.write_end, input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN) close_fd(in.write_end);
                if (written == input.size()) close_fd(in.write_end);
                continue;
            }
            bool is_output = fds[i].fd == out.read_end;
            std::string& sink = is_output ? result.output : result.error;
            char buffer[65536];
            std::size_t want = sizeof buffer;
            if (is_output && options.output_limit != std::string::npos)
                want = std::min(want, options.output_limit - result.output.size());
            ssize_t n = ::read(fds[i].fd, buffer, want);
            if (n > 0) sink.append(buffer, static_cast<std::size_t>(n));
            bool full = is_output && result.output.size() >= options.output_limit;
            if (n <= 0 || full) close_fd(is_output ? out.read_end : err.read_end);
        }
    }
    close_fd(in.write_end);
    close_fd(out.read_end);
    close_fd(err.read_end);

    // A program that closed its output may still be running: wait, but not forever.
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::usleep(200);
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signaled = true;
        result.status = 128 + WTERMSIG(status);
    }
    return result;
}

std::string from_dots(std::string_view text) {
    constexpr std::string_view dot = "\u00b7";
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, dot.size()) == dot) {
            plain += ' ';
            i += dot.size();
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

}  // namespace testing_support
