#pragma once

// A program at a pseudo-terminal of its own, as a person at a keyboard runs
// it: what it shows, whether it waits for input, and what is typed.

#include <optional>
#include <string>
#include <string_view>

#include "probe.hpp"
#include "start.hpp"

namespace check::process {

class TerminalSession {
public:
    // `setup`'s descriptors are the terminal's; the rest is as given. Its
    // limits, if any, stop the run: the time limits as the piped run meets
    // them, and the output limit on what the terminal sent, of which that
    // many bytes are kept.
    TerminalSession(const Command& command, Setup setup);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads what the terminal holds, waiting up to `wait_ms` for each
    // piece, until it is quiet, `enough` says so or a limit stops the run.
    template <typename Enough>
    void read(int wait_ms, Enough enough) {
        while (!enough() && read_piece(wait_ms)) {
        }
    }
    void read(int wait_ms) {
        read(wait_ms, [] { return false; });
    }
    // Reads all the program has written so far, without waiting: a read
    // of the terminal is handed what is still on its way through it, so
    // for a program blocked reading, this is all it showed before.
    template <typename Enough>
    void read_written(Enough enough) {
        read(at_once, enough);
    }
    void read_written() { read(at_once); }
    // Returns whether all keys were taken.
    bool type(std::string_view keys);
    // Types `line` and its newline, and waits (a second at most) until the
    // terminal has taken it, which its echo shows: until then a program
    // still blocked in its read has not been given the line yet.
    void type_line(const std::string& line);
    // Types the terminal's end-of-file character (Ctrl-D as a rule), which
    // at the start of a line gives the blocked read nothing: the program
    // sees the end of its input, as of a file's. The terminal shows nothing
    // of it, so it waits (a second at most) until the program has left
    // that read or ended. Returns whether the character was typed.
    bool end_input();
    // Whether it has ended by itself, within its CPU limit: one that used
    // more has met that limit instead.
    bool ended();
    // Blocked reading the terminal, everything typed so far taken.
    bool waiting();
    // The limit that stopped it, once one has; nothing more is read then.
    Limit limit() const { return limit_; }
    // User and system time of its tree when a limit stopped it; else 0.
    double cpu_seconds_at_limit() const { return cpu_seconds_at_limit_; }
    // Everything shown, CR LF undone; and as the terminal sent it.
    std::string screen() const;
    const std::string& raw() const { return raw_; }
    const Started& started() const { return started_; }

private:
    static constexpr int at_once = -1;  // a read_piece that does not poll first
    bool read_piece(int wait_ms);
    void stop_at(Limit limit);
    int master_ = -1;
    int terminal_ = -1;  // held, to see what is typed but not yet read
    Started started_;
    bool ended_ = false;
    std::string raw_;  // never past kept_bytes_, nor its room: the run stops there
    std::size_t kept_bytes_ = std::string::npos;
    std::optional<TimeLimits> time_limits_;
    Limit limit_ = Limit::none;
    double cpu_limit_ = 0;  // none
    double cpu_seconds_at_limit_ = 0;
};

std::string undo_terminal_line_ends(std::string screen);

// The first `length` characters of a screen, CR LF undone, as the
// terminal's bytes arrive: each byte is undone once, and only until the
// start is whole, so that following a long output costs no more than
// reading it.
class ScreenStart {
public:
    explicit ScreenStart(std::size_t length) : length_(length) {}
    // Takes the bytes of `raw`, all the terminal has sent so far, that it
    // has not taken yet.
    ScreenStart& follow(std::string_view raw);
    // As undo_terminal_line_ends(raw).starts_with(text), for a text of
    // `length` characters at most.
    bool starts_with(std::string_view text) const;
    // The raw bytes it has undone: no more than the start needs, however
    // much the terminal has sent.
    std::size_t taken() const { return taken_; }

private:
    std::size_t length_;
    std::size_t taken_ = 0;     // of the raw bytes
    bool held_return_ = false;  // a CR last of all, undone if a LF follows
    std::string text_;
};

}  // namespace check::process
