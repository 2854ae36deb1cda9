/*
 * Starts a built program on pipes or their substitutes, moves its input and output, and turns its
 * end into a status as a shell reports it. The order in run_program matters: the options choose
 * the child's streams, the child starts, the parent closes its copies of the child's ends, and
 * only then does pump move the bytes and reap collect the end.
 */
#include "run_program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "process/pipe_loop.hpp"
#include "process/start.hpp"

namespace testing_support {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    // The -1 makes a second call do nothing and marks the end as closed for later code.
    fd = -1;
}

}  // namespace

InputFile::InputFile(const std::string& contents) : file_(std::tmpfile()) {
    if (file_ == nullptr) throw std::runtime_error("cannot make a temporary file");
    std::fwrite(contents.data(), 1, contents.size(), file_);
    // The contents must leave the C library's buffer before another process reads the descriptor;
    // the seek then puts the offset back at the start.
    std::fflush(file_);
    ::lseek(fd(), 0, SEEK_SET);
}

off_t InputFile::offset() const {
    // The offset belongs to the open file, so a child that inherited the descriptor moves it too,
    // and this tells how far it has read.
    return ::lseek(fd(), 0, SEEK_CUR);
}

std::string program_path(std::string_view program) {
    return std::string(PROGRAM_DIR) + "/" + std::string(program);
}

std::vector<std::string> all_programs() {
    std::vector<std::string> programs;
    std::string_view list = PROGRAM_LIST;
    while (!list.empty()) {
        // Without a further space, find gives npos and min cuts it to the end of the list, so "a
        // b" yields "a" and then "b".
        std::size_t end = std::min(list.find(' '), list.size());
        programs.emplace_back(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return programs;
}

RunResult run_program(std::string_view program, std::string_view input, const RunOptions& options) {
    // Writing to a child that has ended must not end the test.
    std::signal(SIGPIPE, SIG_IGN);

    check::process::Pipe in, out, err;
    int output_file = -1;
    if (!options.output_file.empty()) {
        output_file = ::open(options.output_file.c_str(), O_WRONLY | O_CLOEXEC);
        if (output_file < 0) throw std::runtime_error("cannot open " + options.output_file);
    }
    // The flag belongs to the open pipe end, so setting it before the start reaches the child's
    // copy too.
    if (options.nonblocking_input) ::fcntl(in.read_end, F_SETFL, O_NONBLOCK);
    if (options.nonblocking_output) ::fcntl(out.write_end, F_SETFL, O_NONBLOCK);

    // The suite's own programs need no sandbox.
    check::process::Setup setup;
    // Closing wins over a given descriptor, which wins over the pipe.
    setup.input = options.close_input ? -1 : options.input_fd >= 0 ? options.input_fd : in.read_end;
    setup.output = options.close_output ? -1 : output_file >= 0 ? output_file : out.write_end;
    setup.error = options.close_error ? -1 : err.write_end;
    setup.directory = options.working_directory;
    setup.default_sigpipe = !options.ignore_sigpipe;
    std::string path = program_path(program);
    check::Command command{.path = path, .argv = {path}};
    command.argv.insert(command.argv.end(), options.arguments.begin(), options.arguments.end());
    check::process::Started started = check::process::start(command, setup);
    // If the parent kept a write end open, reading that pipe would not meet end of file after the
    // child ends; if it kept the read end of the input, writing to an ended child would not fail
    // with EPIPE.
    close_fd(in.read_end);
    close_fd(out.write_end);
    close_fd(err.write_end);
    close_fd(output_file);
    if (options.input_fd >= 0) close_fd(in.write_end);
    if (output_file >= 0 || options.close_output) close_fd(out.read_end);

    check::process::PipeLimits limits{.output_bytes = options.output_limit,
                                      .stop_at_output_limit = false,
                                      .wall_seconds = options.timeout_seconds,
                                      .pause_seconds = options.pause_seconds};
    check::Outcome pumped = check::process::pump(started, input, in.write_end, out.read_end, err.read_end, limits);
    check::process::Ended ended = check::process::reap(started);

    RunResult result;
    result.output = std::move(pumped.output);
    result.error = std::move(pumped.error_output);
    result.timed_out = check::is_time_limit(pumped.stop);
    // A signal is looked at first, so a run killed at the time limit still reports one: signal 9
    // gives 128 + 9 = 137. A timed-out run without a signal keeps the status -1.
    if (ended.signal != 0) {
        result.signaled = true;
        result.status = 128 + ended.signal;
    } else if (!result.timed_out) {  // not stopped at the time limit
        result.status = ended.exit_code;
    }
    return result;
}

std::string from_dots(std::string_view text) {
    // The dot takes two bytes in UTF-8, so it is matched and skipped as a piece: the four bytes of
    // "a·b" become the three of "a b".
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
