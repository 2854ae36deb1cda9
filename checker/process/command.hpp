#pragma once

// What a run starts: an executable, its arguments and the files of its
// working directory.

#include <filesystem>
#include <string>
#include <vector>

namespace check {

// A file of the run's working directory.
struct File {
    std::string name;
    std::string contents;
};

// What the candidate or the reference is: an executable and its arguments.
struct Command {
    std::string path;               // resolved; empty if not found
    std::vector<std::string> argv;  // argv[0] as given
    // A folder a sandboxed run sees too, read-only, where it is: the one
    // that holds a candidate's files.
    std::string folder_shown = {};
    // The toolchains of the run's language found off the sandbox's PATH (a
    // toolchain manager's sysroot, /opt/x), shown read-only where they are.
    std::vector<std::string> toolchains_shown = {};
    // The suite's own program, which reads its input and nothing else: a
    // sandboxed run of it may see what the run before it on its worker was
    // shown, so that a candidate's folder is not unbound and bound again
    // around each of the reference's runs.
    bool suites_own = false;
    // The suite's own program in the folder suite-check itself runs from:
    // code of the suite, handed in by no one, so it runs as a plain child
    // with the same limits even where the candidates are sandboxed. Found
    // anywhere else (--reference DIR, build/bin), it is sandboxed like a
    // candidate: another folder may be anyone's. Also the teacher's own
    // tool, asked where its toolchain lies.
    bool beside_checker = false;
};

// Finds `name` as execvp would, on PATH unless it holds a slash.
Command resolve(const std::vector<std::string>& words);

// The executable this process runs, for what is installed beside it; empty
// where it cannot be told.
std::filesystem::path own_executable();

}  // namespace check
