#pragma once

// One line on standard error that says how far a long run is: cases done of
// all, learners finished, and the time left, redrawn in place a few times a
// second. Nothing at all when standard error is not a terminal, so logs and
// pipes stay clean.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace check {

// "cases 1200 of 13564, learners 3 of 30, about 2 min 5 s left"
std::string progress_line(std::size_t cases_done, std::size_t cases, std::size_t learners_done, std::size_t learners,
                          std::chrono::steady_clock::duration elapsed);

class Progress {
public:
    using Clock = std::chrono::steady_clock;
    // Writes to standard error, when it is a terminal.
    Progress(std::size_t cases, std::size_t learners);
    // Writes each redrawn line through `write`, when `shown`; `now` tells
    // the time.
    Progress(std::size_t cases, std::size_t learners, bool shown, std::function<void(const std::string&)> write,
             std::function<Clock::time_point()> now);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Safe from any thread.
    void case_done(std::size_t count = 1);
    void learner_done();
    // Clears the line, so what is written next starts on a clean line.
    void finish();

    static constexpr Clock::duration redraw_interval = std::chrono::milliseconds(250);

private:
    void maybe_redraw();

    std::size_t cases_, learners_;
    bool shown_;
    std::function<void(const std::string&)> write_;
    std::function<Clock::time_point()> now_;
    Clock::time_point start_;
    std::atomic<std::size_t> cases_done_{0}, learners_done_{0};
    std::mutex draw_mutex_;
    Clock::time_point last_drawn_{};
    bool drawn_ = false;
    bool finished_ = false;
};

}  // namespace check
