// The sandbox's second tier, where no namespace can be made: CTest runs
// this binary under tests/sandbox/container.cpp, as root with a default
// container runtime's capabilities and system call filter, and as nobody
// with user namespaces refused, each time in a PID namespace of its own
// (see CMakeLists.txt), beside the namespaced sandbox's tests that hold
// for any tier (the network among them). Each hostile candidate, bounded
// by itself, is contained; a correct one passes, and the report names the
// tier.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "process/start.hpp"
#include "run.hpp"

namespace {

using namespace check;
namespace fs = std::filesystem;

const Limits quick{.cpu_seconds = 2, .wall_seconds = 5};

Outcome shell(const std::string& script, const Limits& limits = quick) {
    return run_piped(resolve({"/bin/sh", "-c", script}), "", "", limits);
}

// Whether a process whose command line holds `marker` is still there.
bool any_holding(const std::string& marker) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "cmdline");
        std::string line((std::istreambuf_iterator<char>(in)), {});
        if (line.find(marker) != std::string::npos && entry.path().filename() != std::to_string(::getpid()))
            return true;
    }
    return false;
}

class SecondTier : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sandbox_unavailable(), "");
        ASSERT_EQ(process::sandbox_tier(), process::SandboxTier::second);
        char pattern[] = "/tmp/second-tier-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        outside = pattern;
        // Open to all: only the sandbox keeps a run out.
        fs::permissions(outside, fs::perms::all);
    }
    void TearDown() override { fs::remove_all(outside); }
    std::string outside;
};

// A file of the judging user's, readable by all, the judge's home, the
// machine's secrets, the suite's own programs: none reachable.
TEST_F(SecondTier, ReadsNothingOfTheJudgesNorRunsTheSuitesPrograms) {
    std::ofstream(outside + "/secret") << "secret\n";
    fs::permissions(outside + "/secret", fs::perms::owner_all | fs::perms::others_read);
    const char* home = std::getenv("HOME");
    Outcome outcome =
        shell("cat " + outside + "/secret; ls " + std::string(home ? home : "/root") +
              "; cat /etc/shadow; " PROGRAM_DIR "/even-digits-a </dev/null; ls " PROGRAM_DIR "; echo end");
    EXPECT_EQ(outcome.output, "end\n");
    EXPECT_EQ(outcome.error_output.find("secret\n"), std::string::npos) << outcome.error_output;
}

// Run by root, a user and group of the worker's own from the range, no
// supplementary group, no capability; else the judge's own user.
TEST_F(SecondTier, RunsAsAUserOfItsOwnWithoutCapabilities) {
    Outcome outcome = shell("id -u; id -G; grep -E '^Cap(Prm|Eff|Amb)' /proc/self/status | tr -d '\\t'");
    unsigned long user = std::stoul(outcome.output);
    // Another judge running here (another test) may hold the range's first.
    if (::geteuid() == 0) {
        EXPECT_GE(user, process::default_run_users.first);
        EXPECT_LE(user, process::default_run_users.last);
    } else {
        EXPECT_EQ(user, ::geteuid());
    }
    std::string group = std::to_string(::geteuid() == 0 ? user : ::getegid());
    std::string none = "0000000000000000";
    EXPECT_EQ(outcome.output.substr(outcome.output.find('\n') + 1),
              group + "\nCapPrm:" + none + "\nCapEff:" + none + "\nCapAmb:" + none + "\n");
}

TEST_F(SecondTier, WritesOnlyInItsWorkingFolder) {
    Outcome outcome = shell("echo x > " + outside +
                            "/written; echo x > /tmp/written-by-a-run; echo x > mine; "
                            "mkdir -p a/b && echo y > a/b/deep; chmod 0 a; cat mine; echo $HOME; pwd");
    EXPECT_FALSE(fs::exists(outside + "/written"));
    EXPECT_FALSE(fs::exists("/tmp/written-by-a-run"));
    ASSERT_EQ(outcome.output.substr(0, 2), "x\n");
    // Its folder, its HOME, is gone once the run has ended, closed or not.
    std::string folder = outcome.output.substr(2, outcome.output.find('\n', 2) - 2);
    EXPECT_EQ(outcome.output, "x\n" + folder + "\n" + folder + "\n");
    EXPECT_FALSE(fs::exists(folder)) << folder;
}

// The test's own sleeper is a process of the judging user's.
TEST_F(SecondTier, SignalsNoProcessOfTheJudgesUser) {
    pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::execl("/bin/sleep", "sleep", "60", nullptr);
        ::_exit(127);
    }
    shell("kill -9 " + std::to_string(sleeper) + "; kill -9 -1; echo tried");
    EXPECT_EQ(::waitpid(sleeper, nullptr, WNOHANG), 0) << "the run ended the judge's process";
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

// A daemon of the run's, whether the run ends by itself or is stopped.
TEST_F(SecondTier, LeavesNoProcessBehind) {
    Outcome outcome = shell("(setsid sleep 7711 </dev/null >/dev/null 2>&1 &); echo started");
    EXPECT_EQ(outcome.output, "started\n");
    EXPECT_FALSE(any_holding("sleep 7711"));
    outcome =
        shell("(setsid sleep 7712 </dev/null >/dev/null 2>&1 &); sleep 30", {.cpu_seconds = 1, .wall_seconds = 0.5});
    EXPECT_EQ(outcome.stop, Stop::wall_limit);
    EXPECT_FALSE(any_holding("sleep 7712"));
}

// Eight processes of 200 MiB each, together past a budget of 256 MiB:
// 1.6 GiB at most, each within its address space.
TEST_F(SecondTier, StopsTheRunWhoseProcessesTogetherPassTheMemoryBudget) {
    Limits limits{.cpu_seconds = 10, .wall_seconds = 10, .memory_bytes = std::size_t{256} << 20};
    std::string python = "import time\nheld = b'x' * (200 << 20)\ntime.sleep(5)  # 7713";
    Outcome outcome = shell("for i in 1 2 3 4 5 6 7 8; do /usr/bin/python3 -c \"" + python + "\" & done; wait", limits);
    EXPECT_EQ(outcome.stop, Stop::memory_limit) << outcome.exit_code << " " << outcome.error_output;
    EXPECT_FALSE(any_holding("7713"));
}

// The working folder is on disk: its files together, and its entries,
// are held to the file-size limit and a tmpfs's count all the same.
TEST_F(SecondTier, StopsTheRunWhoseWorkingFolderPassesTheFileSizeLimit) {
    Limits limits{.cpu_seconds = 5, .wall_seconds = 10, .file_size_bytes = std::size_t{16} << 20};
    Outcome outcome =
        shell("i=0; while [ $i -lt 64 ]; do head -c 1048576 /dev/full > f$i; i=$((i+1)); done; echo all", limits);
    EXPECT_EQ(outcome.stop, Stop::file_size_limit) << outcome.output << outcome.exit_code << outcome.error_output;
    outcome = shell("mkdir a; i=0; while [ $i -lt 8000 ]; do : > a/$i; i=$((i+1)); done; echo all", limits);
    EXPECT_EQ(outcome.stop, Stop::file_size_limit) << outcome.output << outcome.exit_code << outcome.error_output;
    // Within both, a run writes what it needs.
    outcome = shell("i=0; while [ $i -lt 8 ]; do head -c 1048576 /dev/full > f$i; i=$((i+1)); done; echo all", limits);
    EXPECT_EQ(outcome.output, "all\n");
}

// The checker itself, judging a correct candidate (a script that runs the
// program's copy in the candidate's folder, which it is shown, named as
// its argument).
TEST_F(SecondTier, PassesACorrectCandidateAndNamesTheTierInTheReport) {
    if (::access(SUITE_CHECK, X_OK) != 0) GTEST_SKIP() << "the checker is out of reach";
    fs::create_directories(outside + "/candidate");
    fs::copy_file(PROGRAM_DIR "/even-digits-a", outside + "/candidate/even-digits-a");
    std::ofstream(outside + "/candidate/even.sh") << "#!/bin/sh\nexec \"$1/even-digits-a\"\n";
    fs::permissions(outside + "/candidate", fs::perms::all);
    fs::permissions(outside + "/candidate/even.sh", fs::perms::all);
    std::string report = outside + "/report";
    std::string command = std::string(SUITE_CHECK) + " even-digits-a --cases 5 --reference " PROGRAM_DIR " -- " +
                          outside + "/candidate/even.sh " + outside + "/candidate > " + report + " 2>&1; echo $?";
    std::FILE* run = ::popen(command.c_str(), "r");
    char status[16] = {};
    if (std::fgets(status, sizeof status, run) == nullptr) status[0] = 0;
    ::pclose(run);
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_STREQ(status, "0\n") << text;
    EXPECT_NE(text.find("all passed"), std::string::npos) << text;
    EXPECT_NE(text.find("\nsandbox: Landlock"), std::string::npos) << text;
}

}  // namespace
