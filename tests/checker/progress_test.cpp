// The progress line, and when it is drawn.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "progress.hpp"

namespace {

using namespace check;

TEST(ProgressLine, SaysTheCasesTheLearnersAndTheTimeLeft) {
    using std::chrono::seconds;
    // The time left is the time so far, times the cases left, over the cases done: 10 * 300 / 100
    // = 30 s, and 3600 * 2 / 1 = 7200 s, which is 2 h 0 min. With no case done there is nothing to
    // divide by, so the time is said to be unknown.
    EXPECT_EQ(progress_line(0, 400, 0, 3, seconds(5)), "cases 0 of 400, learners 0 of 3, time left not known yet");
    EXPECT_EQ(progress_line(100, 400, 1, 3, seconds(10)), "cases 100 of 400, learners 1 of 3, about 30 s left");
    EXPECT_EQ(progress_line(1, 2, 0, 1, seconds(100)), "cases 1 of 2, learners 0 of 1, about 1 min 40 s left");
    EXPECT_EQ(progress_line(1, 3, 0, 1, seconds(3600)), "cases 1 of 3, learners 0 of 1, about 2 h 0 min left");
    EXPECT_EQ(progress_line(400, 400, 3, 3, seconds(9)), "cases 400 of 400, learners 3 of 3, done");
}

// A screen and a clock in memory, so that the tests choose the time and need not wait. The
// functions it hands out keep a pointer to it, so it has to be declared before the Progress that
// uses them and outlive it.
struct FakeScreen {
    std::mutex mutex;
    std::vector<std::string> writes;
    // Atomic because the test with many threads moves the clock forward from all of them while
    // Progress reads it.
    std::atomic<long long> milliseconds{0};
    std::function<void(const std::string&)> writer() {
        return [this](const std::string& text) {
            std::lock_guard lock(mutex);
            writes.push_back(text);
        };
    }
    std::function<Progress::Clock::time_point()> clock() {
        return [this] { return Progress::Clock::time_point(std::chrono::milliseconds(milliseconds.load())); };
    }
};

TEST(Progress, WritesNothingWhenNotATerminal) {
    FakeScreen screen;
    {
        // The inner block destroys the Progress before the check, so its end is covered too and
        // must write nothing either.
        Progress progress(10, 1, false, screen.writer(), screen.clock());
        progress.case_done();
        screen.milliseconds += 1000;
        progress.learner_done();
    }
    EXPECT_TRUE(screen.writes.empty());
}

TEST(Progress, RedrawsOneLineInPlaceAtMostEveryInterval) {
    FakeScreen screen;
    Progress progress(4, 2, true, screen.writer(), screen.clock());
    progress.case_done();  // first: drawn
    screen.milliseconds += 100;
    progress.case_done();  // too soon
    screen.milliseconds += 200;
    progress.learner_done();  // 300 ms after the first drawing
    progress.finish();
    progress.case_done();  // after the end: nothing
    // Three writes from five calls. The update at 100 ms is not drawn but is still counted, so the
    // drawing at 300 ms says 2 of 4. The last write only goes back to the start of the line and
    // erases it, leaving the terminal clean for what follows.
    ASSERT_EQ(screen.writes.size(), 3u);
    EXPECT_EQ(screen.writes[0], "\r\033[Kcases 1 of 4, learners 0 of 2, about 0 s left");
    EXPECT_EQ(screen.writes[1], "\r\033[Kcases 2 of 4, learners 1 of 2, about 0 s left");
    EXPECT_EQ(screen.writes[2], "\r\033[K");
}

TEST(Progress, CountsEveryUpdateFromManyThreads) {
    FakeScreen screen;
    Progress progress(8000, 8, true, screen.writer(), screen.clock());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                screen.milliseconds += 1;
                progress.case_done();
            }
            progress.learner_done();
        });
    for (std::thread& thread : threads) thread.join();
    // The last updates may have come too soon after a drawing to be shown. Moving the clock on by
    // a second and adding 0 cases brings a final drawing without changing the count of 8 * 1000.
    screen.milliseconds += 1000;
    progress.case_done(0);
    EXPECT_EQ(screen.writes.back(), "\r\033[Kcases 8000 of 8000, learners 8 of 8, done");
}

}  // namespace
