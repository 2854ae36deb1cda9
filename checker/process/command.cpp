/*
 * Finds the file to execute for a command line, and the path of the running process itself.
 * Neither function throws for something not found: an empty path tells the caller.
 */
#include "command.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace check {

Command resolve(const std::vector<std::string>& words) {
    Command command{.path = "", .argv = words};
    // Absolute, since a run has a working directory of its own.
    auto absolute = [](const std::string& path) { return std::filesystem::absolute(path).string(); };
    if (words.empty()) return command;
    auto executable = [](const std::string& path) {
        struct stat info;
        // Directories usually carry execute permission too, so access alone would accept one; stat
        // follows symbolic links, so a link to an executable counts.
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    const std::string& name = words[0];
    if (name.find('/') != std::string::npos) {
        if (executable(name)) command.path = absolute(name);
        return command;
    }
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/local/bin:/usr/bin:/bin");
    // The first match wins, so the order of PATH decides. An empty entry, as in "/usr/bin::/bin",
    // stands for the current directory.
    for (std::string directory; std::getline(directories, directory, ':');) {
        std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (executable(candidate)) {
            command.path = absolute(candidate);
            break;
        }
    }
    return command;
}

std::filesystem::path own_executable() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self;
}

}  // namespace check
