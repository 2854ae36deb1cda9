#include "terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "probe.hpp"

namespace check::process {

// A terminal's descriptors are not close-on-exec when they are made; no
// start on another thread may happen in that moment and inherit them.
extern std::shared_mutex descriptor_guard;

std::string undo_terminal_line_ends(const std::string& screen) {
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\r' && i + 1 < screen.size() && screen[i + 1] == '\n') continue;
        text += screen[i];
    }
    return text;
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
}

TerminalSession::~TerminalSession() {
    stop(started_);
    try {
        reap(started_);
    } catch (...) {
    }
    ::close(master_);
    ::close(terminal_);
}

bool TerminalSession::read_piece(int wait_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, wait_ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    raw_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool TerminalSession::type(std::string_view keys) {
    return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

void TerminalSession::type_line(const std::string& line) {
    std::size_t before = raw_.size();
    type(line + "\n");
    std::string echo = line + "\r\n";
    auto until = Clock::now() + std::chrono::seconds(1);
    while (raw_.find(echo, before) == std::string::npos && Clock::now() < until) read_piece(5);
}

bool TerminalSession::ended() {
    if (ended_) return true;
    pollfd end{started_.exit_watch, POLLIN, 0};
    ended_ = ::poll(&end, 1, 0) == 1;
    return ended_;
}

bool TerminalSession::waiting() {
    int pending = 0;
    if (::ioctl(terminal_, FIONREAD, &pending) == 0 && pending > 0) return false;
    return waiting_for_input(started_.pid);
}

std::string TerminalSession::screen() const {
    return undo_terminal_line_ends(raw_);
}

}  // namespace check::process
