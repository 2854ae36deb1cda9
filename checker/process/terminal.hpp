#pragma once

// A program at a pseudo-terminal of its own, as a person at a keyboard runs
// it: what it shows, whether it waits for input, and what is typed.

#include <string>
#include <string_view>

#include "start.hpp"

namespace check::process {

class TerminalSession {
public:
    // `setup`'s descriptors are the terminal's; the rest is as given.
    TerminalSession(const Command& command, Setup setup);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads what the terminal holds, waiting up to `wait_ms` for each
    // piece, until it is quiet or `enough` says so.
    template <typename Enough>
    void read(int wait_ms, Enough enough) {
        while (!enough() && read_piece(wait_ms)) {
        }
    }
    void read(int wait_ms) {
        read(wait_ms, [] { return false; });
    }
    // Returns whether all keys were taken.
    bool type(std::string_view keys);
    // Types `line` and its newline, and waits (a second at most) until the
    // terminal has taken it, which its echo shows: until then a program
    // still blocked in its read has not been given the line yet.
    void type_line(const std::string& line);
    // Whether it has ended by itself.
    bool ended();
    // Blocked reading the terminal, everything typed so far taken.
    bool waiting();
    // Everything shown, CR LF undone; and as the terminal sent it.
    std::string screen() const;
    const std::string& raw() const { return raw_; }
    const Started& started() const { return started_; }

private:
    bool read_piece(int wait_ms);
    int master_ = -1;
    int terminal_ = -1;  // held, to see what is typed but not yet read
    Started started_;
    bool ended_ = false;
    std::string raw_;
};

std::string undo_terminal_line_ends(const std::string& screen);

}  // namespace check::process
