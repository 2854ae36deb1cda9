/*
 * Moves bytes between the judge and a started program on one thread, with poll telling which pipes
 * are ready. A turn of the loop checks the time limits, polls the descriptors still open, serves
 * the ready ones and then checks the output's size. A descriptor set to -1 is closed and drops out
 * of the next poll. When a limit is passed, the run's usage is read first, then the pipes are
 * closed, and the run is stopped last.
 */
#include "pipe_loop.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "probe.hpp"

namespace check::process {

// pipe2 sets close-on-exec as the pipe is made, so a program started meanwhile on another thread
// cannot keep an end open.
Pipe::Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    read_end = fds[0];
    write_end = fds[1];
}

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

// With 100000 bytes of capacity, a size of 120000 and a `most` of 4 MiB, this reserves 200000.
// Without a limit the string grows by itself.
void make_room(std::string& kept, std::size_t size, std::size_t most, bool all_at_once) {
    if (size <= kept.capacity() || most == std::string::npos) return;
    kept.reserve(all_at_once ? most : std::min(std::max(size, 2 * kept.capacity()), most));
}

// Takes over the three descriptors and closes them before it returns; the caller's own variables
// still hold the old numbers.
Outcome pump(Started& started, std::string_view input, int to_child, int from_child, int errors_from_child,
             const PipeLimits& limits) {
    Outcome pumped;
    bool stopped = false;
    if (limits.pause_seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(limits.pause_seconds));
    std::size_t written = 0;
    // Nothing to write: the program must see end of file at once.
    if (input.empty()) close_fd(to_child);
    // A blocking write of a long input could wait on a program that itself waits for its full
    // output pipe to be read.
    if (to_child >= 0) ::fcntl(to_child, F_SETFL, O_NONBLOCK);
    TimeLimits time_limits(started, limits.wall_seconds, limits.cpu_seconds);
    bool exited = false;
    bool large = false;  // the output has grown past limits.large_output_bytes
    char buffer[65536];
    // Must run while the processes still exist, as these figures come from /proc.
    auto stop_here = [&] {
        pumped.waiting_for_input = waiting_for_input(started);
        pumped.cpu_seconds = cpu_seconds_of_run(started);
        pumped.peak_memory_bytes = peak_memory_of_tree(started.pid);
        stopped = true;
    };

    // Input not yet written does not keep the loop going.
    while (from_child >= 0 || errors_from_child >= 0 || !exited) {
        Limit passed = time_limits.passed();
        if (passed != Limit::none) {
            pumped.stop = passed == Limit::cpu_time ? Stop::cpu_limit : Stop::wall_limit;
            stop_here();
            break;
        }
        int wait = time_limits.wait_ms();
        pollfd fds[4];
        int count = 0;
        if (from_child >= 0) fds[count++] = {from_child, POLLIN, 0};
        if (errors_from_child >= 0) fds[count++] = {errors_from_child, POLLIN, 0};
        if (to_child >= 0) fds[count++] = {to_child, POLLOUT, 0};
        if (!exited) {
            if (started.exit_watch >= 0)
                fds[count++] = {started.exit_watch, POLLIN, 0};
            else
                wait = std::min(wait, 1);  // no pidfd: look again soon
        }
        // After EINTR the revents are still the zeros set above, so nothing is served this turn.
        if (::poll(fds, static_cast<nfds_t>(count), wait) < 0 && errno != EINTR) break;
        if (started.exit_watch < 0 && !exited) {
            siginfo_t info{};
            // WNOWAIT leaves the ended process to be reaped later, with its status and usage.
            if (::waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid != 0)
                exited = true;
        }
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            int fd = fds[i].fd;
            if (fd == from_child) {
                std::size_t want = sizeof buffer;
                // With a limit of 100000 and 65536 bytes held, at most 34464 are read, so the
                // output never passes the limit.
                if (limits.output_bytes != std::string::npos && !limits.stop_at_output_limit)
                    want = std::min(want, limits.output_bytes - pumped.output.size());
                ssize_t n = ::read(from_child, buffer, want);
                if (n > 0) {
                    std::size_t size = pumped.output.size() + static_cast<std::size_t>(n);
                    if (size > limits.large_output_bytes && !large) {
                        large = true;
                        if (limits.before_large_output) {
                            auto waited = Clock::now();
                            limits.before_large_output();
                            auto pause = Clock::now() - waited;
                            // Moving the start later by the time waited takes the wait out of the
                            // time counted.
                            started.at += pause;
                        }
                    }
                    // Once large, room for all the limit keeps at once: only
                    // the pages written are memory, and each doubling would
                    // map the output anew, copy it and unmap the old, which
                    // interrupts every CPU the judge runs on.
                    if (limits.output_bytes != std::string::npos)
                        make_room(pumped.output, size, limits.output_bytes + sizeof buffer, large);
                    pumped.output.append(buffer, static_cast<std::size_t>(n));
                }
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) close_fd(from_child);
                if (!limits.stop_at_output_limit && pumped.output.size() >= limits.output_bytes) close_fd(from_child);
            } else if (fd == errors_from_child) {
                ssize_t n = ::read(errors_from_child, buffer, sizeof buffer);
                if (n > 0) {
                    // Bytes past the limit are still read, then dropped, so the program does not
                    // block on a full pipe. With a limit of 1000 and 900 held, a read of 300 keeps
                    // 100 and sets the cut flag.
                    std::size_t room =
                        limits.error_bytes == std::string::npos
                            ? static_cast<std::size_t>(n)
                            : std::min(static_cast<std::size_t>(n), limits.error_bytes - pumped.error_output.size());
                    pumped.error_output.append(buffer, room);
                    if (room < static_cast<std::size_t>(n)) pumped.error_output_cut = true;
                }
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) close_fd(errors_from_child);
            } else if (fd == to_child) {
                ssize_t n = ::write(to_child, input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                // A write that fails for good gives up the rest of the input, and the run goes on.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) close_fd(to_child);
            } else {
                // The program has ended; what it left running is stopped.
                exited = true;
                stop(started);
            }
        }
        // Output of exactly the limit passes; one byte more stops the run.
        if (limits.stop_at_output_limit && pumped.output.size() > limits.output_bytes) {
            pumped.output.resize(limits.output_bytes);
            pumped.stop = Stop::output_limit;
            stop_here();
            break;
        }
    }
    close_fd(to_child);
    close_fd(from_child);
    close_fd(errors_from_child);
    if (stopped) stop(started);
    return pumped;
}

}  // namespace check::process
