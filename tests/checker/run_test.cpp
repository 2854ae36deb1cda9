// Running a program piped and at a terminal: its limits, its status, its
// standard error, its time and memory.

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run.hpp"

namespace {

using namespace check;

TEST(Run, StopsTheWholeProcessGroupAtTheTimeLimit) {
    Command command = resolve({"sh", "-c", "sleep 60 & echo started; while :; do :; done"});
    ASSERT_FALSE(command.path.empty());
    Outcome outcome = run_piped(command, "", "", {.cpu_seconds = 0.3, .wall_seconds = 1, .output_bytes = 1000});
    EXPECT_TRUE(is_time_limit(outcome.stop));
    EXPECT_FALSE(outcome.waiting_for_input);
    EXPECT_EQ(outcome.output, "started\n");
}

TEST(Run, StopsAtTheOutputLimitAndNamesSignals) {
    Outcome outcome =
        run_piped(resolve({"yes"}), "", "", {.cpu_seconds = 20, .wall_seconds = 20, .output_bytes = 1000});
    EXPECT_EQ(outcome.stop, Stop::output_limit);
    EXPECT_EQ(outcome.output.size(), 1000u);
    outcome = run_piped(resolve({"sh", "-c", "cat; kill -s SEGV $$"}), "in\n", "", {});
    EXPECT_EQ(outcome.output, "in\n");
    EXPECT_EQ(outcome.signal, 11);
    EXPECT_EQ(outcome.stop, Stop::signalled);
    outcome = run_piped(resolve({"sh", "-c", "exit 139"}), "", "", {});
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_code, 139);
    EXPECT_EQ(outcome.stop, Stop::exited);
}

TEST(Run, ALargeOutputWaitsForASlotAndTheWaitCountsTowardNoLimit) {
    // Every slot taken, each held by its scope until a second after the
    // large run below has started, or for 30 s at most: a small run that
    // waited for a slot would end only once one was let go.
    std::atomic<int> holding{0};
    std::atomic<bool> large_started{false}, let_go{false};
    std::vector<std::thread> holders;
    for (int s = 0; s < large_output_slots; ++s)
        holders.emplace_back([&] {
            LargeOutputScope scope;
            Outcome held = run_piped(resolve({"head", "-c", "100000", "/dev/zero"}), "", "", {});
            EXPECT_EQ(held.output.size(), 100000u);
            ++holding;
            for (int waits = 0; !large_started && waits < 3000; ++waits)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::seconds(1));
            let_go = true;
        });
    while (holding < large_output_slots) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(run_piped(resolve({"head", "-c", "1000", "/dev/zero"}), "", "", {}).output.size(), 1000u);
    EXPECT_FALSE(let_go) << "a small output takes no slot";
    large_started = true;
    auto start = std::chrono::steady_clock::now();
    Outcome waited = run_piped(resolve({"head", "-c", "100000", "/dev/zero"}), "", "", {.wall_seconds = 0.5});
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (std::thread& holder : holders) holder.join();
    EXPECT_GT(elapsed, 0.5);  // it waited for a slot, past its own wall limit
    EXPECT_FALSE(is_time_limit(waited.stop));
    EXPECT_LT(waited.seconds, 0.5);
    EXPECT_EQ(waited.output.size(), 100000u);
}

TEST(Run, SeesWhatIsOnTheTerminalWhenItFirstWaits) {
    Screen screen = run_at_terminal(resolve({"sh", "-c", "echo first; read line; echo late"}), "", {}, "");
    EXPECT_TRUE(screen.waited);
    EXPECT_EQ(screen.text, "first\n");
}

TEST(Run, KeepsStandardErrorAndMeasuresTimeAndMemory) {
    Outcome outcome =
        run_piped(resolve({"sh", "-c", "echo oops >&2; i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done"}), "", "", {});
    EXPECT_EQ(outcome.error_output, "oops\n");
    EXPECT_FALSE(outcome.error_output_cut);
    EXPECT_GT(outcome.cpu_seconds, 0.0);
    EXPECT_GT(outcome.peak_memory_bytes, 0u);
    outcome = run_piped(resolve({"sh", "-c", "yes error >&2"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 2});
    EXPECT_EQ(outcome.error_output.size(), 64u << 10);
    EXPECT_TRUE(outcome.error_output_cut);
}

// A run's peak is its own however large the judge: Linux starts a
// process's peak at exec from the memory it had before, and a child that
// shared the judge's memory until its exec would have the judge's.
TEST(Run, APeakMemoryIsTheProgramsOwnNotTheJudges) {
    std::vector<char> judges_own(200 << 20);
    volatile char* pages = judges_own.data();
    for (std::size_t at = 0; at < judges_own.size(); at += 4096) pages[at] = 1;
    for (bool sandboxed : {false, true}) {
        set_sandboxed(sandboxed);
        Outcome outcome = run_piped(resolve({"true"}), "", "", {});
        EXPECT_GT(outcome.peak_memory_bytes, 0u) << "sandboxed " << sandboxed;
        EXPECT_LT(outcome.peak_memory_bytes, 10u << 20) << "sandboxed " << sandboxed;
    }
    set_sandboxed(true);
    EXPECT_EQ(pages[judges_own.size() / 2], 1);
}

TEST(Run, StopsAtTheCpuLimitBeforeTheClockOne) {
    Outcome outcome =
        run_piped(resolve({"sh", "-c", "while :; do :; done"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 10});
    EXPECT_EQ(outcome.stop, Stop::cpu_limit);
    EXPECT_LT(outcome.seconds, 5.0);
    outcome = run_piped(resolve({"sleep", "5"}), "", "", {.cpu_seconds = 0.3, .wall_seconds = 0.5});
    EXPECT_EQ(outcome.stop, Stop::wall_limit);
}

TEST(Run, NamesTheMemoryAndFileSizeLimits) {
    // Grows by 1 MiB at a time, touching each, until the allocation fails.
    Command grow = resolve({"/usr/bin/python3", "-c", "a = []\nwhile True: a.append(bytearray(1 << 20))"});
    Outcome outcome = run_piped(grow, "", "", {.cpu_seconds = 10, .wall_seconds = 20, .memory_bytes = 256 << 20});
    EXPECT_EQ(outcome.stop, Stop::memory_limit);
    EXPECT_GT(outcome.peak_memory_bytes, 200u << 20);
    outcome = run_piped(resolve({"sh", "-c", "exec head -c 2000000 /dev/zero > big"}), "", "",
                        {.cpu_seconds = 3, .wall_seconds = 10, .file_size_bytes = 1 << 20});
    EXPECT_EQ(outcome.stop, Stop::file_size_limit);
}

// A line of /proc/PID/limits: its soft and hard values, as written.
std::string limit_line(const std::string& limits, const std::string& name) {
    std::size_t at = limits.find(name);
    if (at == std::string::npos) return "";
    std::istringstream line(limits.substr(at + name.size(), limits.find('\n', at) - at - name.size()));
    std::string soft, hard;
    line >> soft >> hard;
    return soft + " " + hard;
}

// Unsandboxed, a program still starts as one should, whatever the judge's
// thread has blocked or ignored: every signal unblocked and at its default,
// and its limits set before its first instruction.
TEST(Run, APlainRunStartsWithNoSignalBlockedOrIgnoredAndItsLimitsSet) {
    set_sandboxed(false);
    sigset_t terminate, before;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &terminate, &before);
    auto ignored = std::signal(SIGPIPE, SIG_IGN);
    Limits limits{.cpu_seconds = 5, .wall_seconds = 10, .file_size_bytes = 1 << 20, .open_files = 40};
    Outcome status = run_piped(resolve({"cat", "/proc/self/status"}), "", "", limits);
    Outcome limits_seen = run_piped(resolve({"cat", "/proc/self/limits"}), "", "", limits);
    std::signal(SIGPIPE, ignored);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    set_sandboxed(true);
    EXPECT_NE(status.output.find("SigBlk:\t0000000000000000\n"), std::string::npos) << status.output;
    EXPECT_NE(status.output.find("SigIgn:\t0000000000000000\n"), std::string::npos) << status.output;
    EXPECT_EQ(limit_line(limits_seen.output, "Max open files"), "40 40");
    EXPECT_EQ(limit_line(limits_seen.output, "Max file size"), "1048576 1048576");
    EXPECT_EQ(limit_line(limits_seen.output, "Max core file size"), "0 0");
}

TEST(Run, TypesALineAtATimeWhenTheProgramWaits) {
    Command reader = resolve({"sh", "-c", "printf 'a? '; read a; printf 'b? '; read b; echo \"$a$b\""});
    Typing typing = type_at_terminal(reader, "", {}, {"1", "2"});
    EXPECT_EQ(typing.lines_typed, 2);
    EXPECT_TRUE(typing.ended);
    EXPECT_FALSE(typing.waited_after_last_line);
    EXPECT_EQ(typing.screen, "a? 1\nb? 2\n12\n");
    EXPECT_EQ(typing.stop.stop, Stop::exited);
    EXPECT_GT(typing.stop.seconds, 0.0) << "its wall clock, though no limit stopped it";
    // One line short: it waits again after the last one typed.
    typing = type_at_terminal(reader, "", {}, {"1"});
    EXPECT_EQ(typing.lines_typed, 1);
    EXPECT_FALSE(typing.ended);
    EXPECT_TRUE(typing.waited_after_last_line);
    EXPECT_EQ(typing.screen, "a? 1\nb? ");
}

// Where it waits after the last line: given one more, and, in a run of its
// own, the end of its input; each screen as without what was typed after
// the last line. A program that reads every line answers at the end only,
// one that reads one more line answers after it.
TEST(Run, FollowsUpAWaitAfterTheLastLine) {
    struct FollowUpCase {
        const char* script;
        FollowUp after_one_more_line;
        FollowUp after_end_of_input;
    };
    const FollowUpCase cases[] = {
        {"read a; cat >/dev/null; echo \"$a\"", {.ended = false, .screen = "1\n"}, {.ended = true, .screen = "1\n1\n"}},
        {"read a; read b; echo \"$a$b\"", {.ended = true, .screen = "1\n10\n"}, {}},
    };
    for (const FollowUpCase& c : cases) {
        Typing typing = type_at_terminal(resolve({"sh", "-c", c.script}), "", {}, {"1"}, /*follow_up_wait=*/true);
        EXPECT_TRUE(typing.waited_after_last_line) << c.script;
        EXPECT_EQ(typing.screen, "1\n") << c.script;
        EXPECT_EQ(typing.after_one_more_line.ended, c.after_one_more_line.ended) << c.script;
        EXPECT_EQ(typing.after_one_more_line.screen, c.after_one_more_line.screen) << c.script;
        EXPECT_EQ(typing.after_end_of_input.ended, c.after_end_of_input.ended) << c.script;
        EXPECT_EQ(typing.after_end_of_input.screen, c.after_end_of_input.screen) << c.script;
    }
}

}  // namespace
