// The Gradescope bundle's setup.sh run on a copy of the zip's sources (slow:
// a whole build of suite-check and the suite's programs, about 2 minutes on
// 2 cores). apt-get is one of the test's that fails, so that nothing is
// installed here: every package the list names must already be, as ./test
// installs them. The suite-check it builds then judges a correct candidate.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::shell;
using testing_support::ShellResult;

std::string word(const std::string& text) {
    return testing_support::quoted(text);
}

TEST(BundleBuild, SetupShBuildsASuiteCheckThatJudges) {
    // In the build tree, away from /tmp, which a sandboxed run has for its own.
    fs::path base = fs::current_path() / ("bundle-build-" + std::to_string(::getpid()));
    fs::path source = base / "source", fake = base / "fake-bin", learner = base / "learner";
    fs::create_directories(source);
    fs::create_directories(fake);
    fs::create_directories(learner);
    std::ofstream(fake / "apt-get") << "#!/bin/sh\necho \"apt-get $*: not here\" >&2\nexit 1\n";
    fs::permissions(fake / "apt-get", fs::perms::owner_all);
    fs::copy_file(fs::path(CANDIDATES) / "even-digits-a.c", learner / "even-digits-a.c");
    fs::path zip = base / "autograder.zip";
    ShellResult made = shell(word(SUITE_CHECK) + " bundle gradescope " + word(zip.string()) +
                             " --programs even-digits-a --cases 3 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    ShellResult unzipped = shell("unzip -q " + word(zip.string()) + " -d " + word(source.string()) + " 2>&1");
    ASSERT_EQ(unzipped.status, 0) << unzipped.output;

    ShellResult setup = shell("PATH=" + word(fake.string()) + ":\"$PATH\" sh " + word((source / "setup.sh").string()) +
                              " >" + word((base / "setup.log").string()) + " 2>&1");
    std::ifstream log(base / "setup.log");
    std::string tail, line;
    while (std::getline(log, line)) tail = line;
    ASSERT_EQ(setup.status, 0) << "the last line of setup.sh's output: " << tail;

    fs::path built = source / "suite-check" / "build" / "bin" / "suite-check";
    ShellResult version = shell(word(built.string()) + " --version");
    EXPECT_EQ(version.output, shell(word(SUITE_CHECK) + " --version").output);
    ShellResult judged =
        shell(word(built.string()) + " --dir " + word(learner.string()) + " --programs even-digits-a --cases 3 2>&1");
    EXPECT_EQ(judged.status, 0) << judged.output;
    EXPECT_NE(judged.output.find("all passed"), std::string::npos) << judged.output;
    fs::remove_all(base);
}

}  // namespace
