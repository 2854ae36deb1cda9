#pragma once

// A command line run by the shell, as the tests of suite-check's commands
// start it: its standard output and its exit status.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct ShellResult {
    std::string output;
    int status = -1;  // the exit code; -1 when killed or not started
};

inline ShellResult shell(const std::string& command) {
    ShellResult run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// `word` as one word of a shell command line.
inline std::string quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace testing_support
