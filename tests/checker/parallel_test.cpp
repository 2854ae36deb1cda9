// Work shared out to threads: each item once, the threads kept from one
// call to the next, an exception thrown again once all have ended.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "parallel.hpp"

namespace {

using check::parallel_for;

// The threads of this process, as the kernel counts them.
int threads_running() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return -1;
}

TEST(ParallelFor, RunsEachItemOnceOnThreadsKeptForTheNextCall) {
    for (int call = 0; call < 2; ++call) {
        int before = threads_running();
        std::atomic<int> most_running{0};
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::vector<std::atomic<int>> runs(200);
        parallel_for(runs.size(), 4, [&](std::size_t i) {
            ++runs[i];
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // so that every thread gets some
            most_running = std::max(most_running.load(), threads_running());
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << "item " << i;
        EXPECT_EQ(threads.size(), 4u);
        EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
        if (call == 1) {
            EXPECT_EQ(most_running, before) << "no thread made for the second call";
        }
    }
}

TEST(ParallelFor, ThrowsTheFirstExceptionOnceEveryItemHasRun) {
    std::atomic<int> ran{0};
    EXPECT_THROW(parallel_for(50, 4,
                              [&](std::size_t i) {
                                  ++ran;
                                  if (i == 3) throw std::runtime_error("item 3");
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran, 50);
}

// Calls inside another's items, which hold every kept thread, still end.
TEST(ParallelFor, EndsWhereItsItemsCallItToo) {
    std::atomic<int> inner{0};
    parallel_for(4, 4, [&](std::size_t) { parallel_for(8, 4, [&](std::size_t) { ++inner; }); });
    EXPECT_EQ(inner, 32);
}

}  // namespace
