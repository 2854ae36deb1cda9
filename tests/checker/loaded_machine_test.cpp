// A run on a busy machine: the load of the test's own, alone on the
// machine's CPUs (CTest runs it serially), so that its share of a CPU is
// the one it sets.

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "run.hpp"

namespace {

using namespace check;

// A correct program that the machine's load keeps from a CPU is not
// stopped at the wall clock, which leaves out its waits for one; a program
// that waits by itself is. The load: this thread, its plain runs (in its
// session, so that the scheduler weighs them with the load) and fifteen
// busy threads share one CPU, each busy thread for 60 s at most.
TEST(Run, TheWallClockLeavesOutTheWaitsForACpu) {
    cpu_set_t one, before;
    CPU_ZERO(&one);
    CPU_SET(static_cast<unsigned>(sched_getcpu()), &one);
    pthread_getaffinity_np(pthread_self(), sizeof before, &before);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    std::atomic<bool> judged{false};
    std::vector<std::thread> load;
    for (int i = 0; i < 15; ++i)
        load.emplace_back([&] {
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!judged && std::chrono::steady_clock::now() < until) {
            }
        });
    set_sandboxed(false);
    // About a tenth of a second of CPU time: past the wall limit at a
    // sixteenth of a CPU, and within the waits it leaves out (three wall
    // limits) where the machine's own load takes a share of the CPU too.
    Command computing = resolve({"sh", "-c", "i=0; while [ $i -lt 150000 ]; do i=$((i+1)); done; echo done"});
    Limits limits{.cpu_seconds = 5, .wall_seconds = 1};
    Outcome computed = run_piped(computing, "", "", limits);
    Outcome waited = run_piped(resolve({"sleep", "7712"}), "", "", limits);
    set_sandboxed(true);
    judged = true;
    for (std::thread& thread : load) thread.join();
    pthread_setaffinity_np(pthread_self(), sizeof before, &before);
    EXPECT_EQ(computed.stop, Stop::exited);
    EXPECT_EQ(computed.output, "done\n");
    EXPECT_EQ(waited.stop, Stop::wall_limit);
}

}  // namespace
