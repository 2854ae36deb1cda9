#pragma once

// Runs a built program as a shell would: standard input from a string,
// standard output and error captured, the exit status as the shell sees it.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct RunOptions {
    std::string working_directory = {};  // empty: the test's own
    // Standard output is closed after this many bytes, as `head -c` does.
    std::size_t output_limit = std::string::npos;
    // Standard output goes to this file (e.g. "/dev/full") instead of a pipe.
    std::string output_file = {};
    double timeout_seconds = 20;
    // Standard input is this open descriptor instead of a pipe, shared with
    // the caller as a shell shares it between commands (`{ a; b; } < file`).
    int input_fd = -1;
    // Streams the program starts without, as `<&-`, `>&-` and `2>&-` leave it.
    bool close_input = false;
    bool close_output = false;
    bool close_error = false;
    // SIGPIPE ignored, as `trap '' PIPE` leaves it for the program.
    bool ignore_sigpipe = false;
    // Non-blocking pipes, and a pause before the first byte is written to
    // the program or read from it: a harness that starts late.
    bool nonblocking_input = false;
    bool nonblocking_output = false;
    double pause_seconds = 0;
    std::vector<std::string> arguments = {};  // after the program's name
};

struct RunResult {
    std::string output;
    std::string error;
    int status = -1;  // exit code, or 128 + signal number
    bool signaled = false;
    bool timed_out = false;
};

// An open regular file holding `contents`, read from its start.
class InputFile {
public:
    explicit InputFile(const std::string& contents);
    ~InputFile() { std::fclose(file_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const { return fileno(file_); }
    off_t offset() const;

private:
    std::FILE* file_;
};

std::string program_path(std::string_view program);
// Every program the build makes.
std::vector<std::string> all_programs();
RunResult run_program(std::string_view program, std::string_view input, const RunOptions& options = {});

// Pictures are written in tests with "·" for each space; this turns them back.
std::string from_dots(std::string_view text);

}  // namespace testing_support
