#include "terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "descriptors.hpp"
#include "pipe_loop.hpp"
#include "probe.hpp"

namespace check::process {

std::string undo_terminal_line_ends(std::string screen) {
    // In place: the screen may be as large as the output limit.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\r' && i + 1 < screen.size() && screen[i + 1] == '\n') continue;
        screen[kept++] = screen[i];
    }
    screen.resize(kept);
    return screen;
}

TerminalSession::TerminalSession(const Command& command, Setup setup) {
    {
        std::unique_lock lock(descriptor_guard);
        if (::openpty(&master_, &terminal_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    }
    setup.input = setup.output = setup.error = terminal_;
    setup.terminal = true;
    try {
        started_ = start(command, setup);
    } catch (...) {
        ::close(master_);
        ::close(terminal_);
        throw;
    }
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    if (setup.limits) {
        kept_bytes_ = setup.limits->output_bytes;
        cpu_limit_ = setup.limits->cpu_seconds;
        time_limits_.emplace(started_, setup.limits->wall_seconds, setup.limits->cpu_seconds);
    }
}

TerminalSession::~TerminalSession() {
    // Must come before reap, which waits for the end of a program that may still be running.
    stop(started_);
    try {
        reap(started_);
    } catch (...) {
    }
    ::close(master_);
    ::close(terminal_);
}

void TerminalSession::stop_at(Limit limit) {
    limit_ = limit;
    // Measured before the stop, while the run's processes are still there to be counted.
    cpu_seconds_at_limit_ = cpu_seconds_of_run(started_);
    stop(started_);
}

bool TerminalSession::read_piece(int wait_ms) {
    if (limit_ != Limit::none) return false;
    // Between every two pieces, so that a steady flow meets them too.
    if (time_limits_) {
        Limit passed = time_limits_->passed();
        if (passed != Limit::none) {
            stop_at(passed);
            return false;
        }
    }
    pollfd fd{master_, POLLIN, 0};
    if (wait_ms != at_once && ::poll(&fd, 1, wait_ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    std::size_t room = kept_bytes_ - std::min(kept_bytes_, raw_.size());
    make_room(raw_, raw_.size() + std::min(room, static_cast<std::size_t>(n)), kept_bytes_);
    raw_.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    if (static_cast<std::size_t>(n) > room) {
        stop_at(Limit::output);
        return false;
    }
    return true;
}

bool TerminalSession::type(std::string_view keys) {
    return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

void TerminalSession::type_line(const std::string& line) {
    // Earlier output may hold the same text, so the search starts after it. For an echo of 4 bytes
    // and 100 bytes searched, the next search starts at 97.
    std::size_t from = raw_.size();  // where the echo may start
    type(line + "\n");
    std::string echo = line + "\r\n";
    auto until = Clock::now() + std::chrono::seconds(1);
    while (raw_.find(echo, from) == std::string::npos && Clock::now() < until && limit_ == Limit::none) {
        // Each byte looked at once: only an echo's start may lie in the
        // last bytes already looked at.
        if (raw_.size() >= echo.size()) from = std::max(from, raw_.size() - echo.size() + 1);
        read_piece(5);
    }
}

bool TerminalSession::end_input() {
    // The program may have set another character, or none, for it.
    termios settings{};
    if (::tcgetattr(terminal_, &settings) != 0) return false;
    cc_t end_of_file = settings.c_cc[VEOF];
    if (end_of_file == _POSIX_VDISABLE) return false;
    if (!type(std::string_view(reinterpret_cast<const char*>(&end_of_file), 1))) return false;
    // read_piece serves as the pause between two looks, and goes on collecting output and checking
    // limits meanwhile.
    auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until && limit_ == Limit::none && !ended() && waiting_for_input(started_)) read_piece(5);
    return true;
}

bool TerminalSession::ended() {
    if (ended_) return true;
    if (limit_ != Limit::none) return false;  // stopped here, not ended by itself
    pollfd end{started_.exit_watch, POLLIN, 0};
    if (::poll(&end, 1, 0) != 1) return false;
    // Counted once more at its end, all its processes together: a run that
    // used more than its CPU limit met it, however it ended.
    if (cpu_limit_ > 0) {
        double used = cpu_seconds_of_run(started_);
        if (used >= cpu_limit_) {
            limit_ = Limit::cpu_time;
            cpu_seconds_at_limit_ = used;
            return false;
        }
    }
    ended_ = true;
    return true;
}

bool TerminalSession::waiting() {
    int pending = 0;
    // A program may still look blocked just after a line was typed; unread input means that it is
    // about to get it.
    if (::ioctl(terminal_, FIONREAD, &pending) == 0 && pending > 0) return false;
    return waiting_for_input(started_);
}

std::string TerminalSession::screen() const {
    return undo_terminal_line_ends(raw_);
}

// `raw` must be the same output grown longer, as taken_ is an index into it. A CR is held, even
// from one call to the next, until the byte after it is known: for "a\r\nb" the LF drops it,
// giving "a\nb".
ScreenStart& ScreenStart::follow(std::string_view raw) {
    while (taken_ < raw.size() && text_.size() < length_) {
        char c = raw[taken_];
        if (held_return_) {
            held_return_ = false;
            if (c != '\n') text_ += '\r';
            continue;  // c is taken on the next round, once the CR is placed
        }
        ++taken_;
        if (c == '\r')
            held_return_ = true;
        else
            text_ += c;
    }
    return *this;
}

bool ScreenStart::starts_with(std::string_view text) const {
    if (text_.size() >= text.size()) return std::string_view(text_).starts_with(text);
    // A CR held last of all is on the screen until a LF undoes it.
    return held_return_ && text_.size() + 1 == text.size() && text.starts_with(text_) && text.back() == '\r';
}

}  // namespace check::process
