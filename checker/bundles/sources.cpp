// The suite's sources as a bundle carries them, and what setup.sh, the
// workflow and the Containerfile share: the options, the packages, the build.

#include <algorithm>

#include "bundles.hpp"
#include "exit_status.hpp"
#include "number_text.hpp"
#include "replace_all.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;

// What a build without the tests reads: the top CMakeLists.txt names the
// rest, and tests/, bench/ and docs/ are read only with their options.
constexpr const char* built_from[] = {"CMakeLists.txt", "CMakePresets.json", "cmake", "common",
                                      "programs",       "checker",           "tools"};

bool is_executable(const fs::path& file) {
    return (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

}  // namespace

fs::path source_tree() {
    return SUITE_SOURCE_DIR;
}

std::vector<SourceFile> suite_sources() {
    const fs::path tree = source_tree();
    std::vector<SourceFile> files;
    for (const char* part : built_from) {
        fs::path top = tree / part;
        std::error_code error;
        if (!fs::exists(top, error))
            throw exit_status::UnavailableError("a bundle carries the sources suite-check was built from, and " +
                                                top.string() +
                                                " is gone: run the suite-check of a build of a whole source tree");
        if (fs::is_regular_file(top)) {
            files.push_back({part, is_executable(top)});
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top))
            if (entry.is_regular_file())
                files.push_back({entry.path().lexically_relative(tree), is_executable(entry.path())});
    }
    // One order whatever the file system's, so that two bundles of the same tree are the same.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

std::string judging_options(const Assignment& assignment, const std::string& points) {
    std::string programs;
    for (const catalog::Program* program : assignment.programs)
        programs += (programs.empty() ? "" : ",") + std::string(program->name);
    std::string options = "--programs " + programs;
    if (!assignment.points.empty()) options += " --points " + points;
    if (assignment.cases) options += " --cases " + number_text(*assignment.cases);
    return options;
}

std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [mark, value] : values) text = replace_all(std::move(text), mark, value);
    return text;
}

std::string build_commands(const std::string& sources, const std::string& build) {
    return "cmake -S " + sources + " -B " + build + " -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF\n" +
           "cmake --build " + build + "\n";
}

}  // namespace check
