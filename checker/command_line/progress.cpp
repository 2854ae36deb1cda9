/*
 * Counts finished cases and learners from many threads and shows them as one line redrawn in
 * place. The counts are atomic, so workers add to them without waiting; drawing is guarded by a
 * mutex that a worker only tries to take, and is limited to one redraw per interval. finish()
 * erases the line and stops further drawing, and the destructor calls it too.
 */
#include "progress.hpp"

#include <unistd.h>

namespace check {

namespace {

// Two units at most: 125 s gives "2 min 5 s", and 7500 s gives "2 h 5 min", its seconds dropped.
std::string duration_text(std::chrono::seconds left) {
    long long seconds = left.count();
    if (seconds < 60) return std::to_string(seconds) + " s";
    if (seconds < 3600) return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

// Back to the start of the line, and everything after it erased.
const std::string line_start = "\r\033[K";

}  // namespace

std::string progress_line(std::size_t cases_done, std::size_t cases, std::size_t learners_done, std::size_t learners,
                          std::chrono::steady_clock::duration elapsed) {
    std::string line = "cases " + std::to_string(cases_done) + " of " + std::to_string(cases) + ", learners " +
                       std::to_string(learners_done) + " of " + std::to_string(learners) + ", ";
    // Without a finished case there is no rate to go by, and the division below would be by zero.
    if (cases_done == 0) return line + "time left not known yet";
    // Also covers more cases done than planned, where the unsigned subtraction below would wrap to
    // a huge number.
    if (cases_done >= cases) return line + "done";
    // Assumes the remaining cases take as long on average as those done: 200 of 1000 in 10 s gives
    // 10 * 800 / 200 = 40 s.
    double left = std::chrono::duration<double>(elapsed).count() * static_cast<double>(cases - cases_done) /
                  static_cast<double>(cases_done);
    // Adding 0.5 rounds to the nearest second.
    return line + "about " + duration_text(std::chrono::seconds(static_cast<long long>(left + 0.5))) + " left";
}

Progress::Progress(std::size_t cases, std::size_t learners)
    : Progress(
          cases, learners, ::isatty(STDERR_FILENO) == 1,
          [](const std::string& text) {
              // The line has no newline at its end, so it is flushed to appear at once.
              std::fwrite(text.data(), 1, text.size(), stderr);
              std::fflush(stderr);
          },
          [] { return Clock::now(); }) {}

// Members are initialised in the order they are declared, so now_ is already set when start_ calls
// it; the parameter `now` has been moved from by then.
Progress::Progress(std::size_t cases, std::size_t learners, bool shown, std::function<void(const std::string&)> write,
                   std::function<Clock::time_point()> now)
    : cases_(cases),
      learners_(learners),
      shown_(shown),
      write_(std::move(write)),
      now_(std::move(now)),
      start_(now_()) {}

// Clears the line even when an exception ends the run early.
Progress::~Progress() {
    finish();
}

void Progress::case_done(std::size_t count) {
    // Counted before the redraw is considered, so a case is never lost when drawing is skipped;
    // the next line drawn includes it.
    cases_done_ += count;
    maybe_redraw();
}

void Progress::learner_done() {
    ++learners_done_;
    maybe_redraw();
}

void Progress::maybe_redraw() {
    if (!shown_) return;
    // A thread that finds another drawing leaves the line to it.
    std::unique_lock lock(draw_mutex_, std::try_to_lock);
    // The lock is tested first because finished_ may only be read while holding it.
    if (!lock.owns_lock() || finished_) return;
    Clock::time_point now = now_();
    // drawn_ lets the first line through at once, as last_drawn_ holds no real time until then.
    if (drawn_ && now - last_drawn_ < redraw_interval) return;
    write_(line_start + progress_line(cases_done_, cases_, learners_done_, learners_, now - start_));
    last_drawn_ = now;
    drawn_ = true;
}

void Progress::finish() {
    // Waits for the lock, unlike maybe_redraw, so a line being drawn is complete before it is
    // erased and none can follow.
    std::lock_guard lock(draw_mutex_);
    if (finished_) return;
    finished_ = true;
    // Where no line was drawn there is nothing to erase, and no control characters are written.
    if (shown_ && drawn_) write_(line_start);
}

}  // namespace check
