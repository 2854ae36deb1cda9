// The start of a terminal's screen, its line ends undone as the bytes arrive.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "process/command.hpp"
#include "process/terminal.hpp"

namespace {

using namespace check;

// Every split of each screen into what has arrived and what is to come, and
// every length of start: as the whole screen's CR LF undone would say.
TEST(ScreenStart, IsTheScreensStartWithLineEndsUndoneAsTheBytesArrive) {
    using process::ScreenStart, process::undo_terminal_line_ends;
    const std::string screens[] = {"Unesi\r\nbroj\r\n", "a\r\r\nb\rc\r", "\r\n\r\n", "x\r", ""};
    for (const std::string& raw : screens) {
        std::string whole = undo_terminal_line_ends(raw);
        for (std::size_t length = 0; length <= whole.size() + 1; ++length) {
            for (std::size_t arrived = 0; arrived <= raw.size(); ++arrived) {
                ScreenStart start(length);
                start.follow(std::string_view(raw).substr(0, arrived));
                std::string so_far = undo_terminal_line_ends(raw.substr(0, arrived));
                std::string wrong = whole.substr(0, length);
                if (!wrong.empty()) wrong.back() ^= 1;
                for (const std::string& text : {so_far.substr(0, length), whole.substr(0, length), wrong})
                    EXPECT_EQ(start.starts_with(text), so_far.starts_with(text))
                        << "screen " << testing::PrintToString(raw) << ", " << arrived << " arrived, "
                        << testing::PrintToString(text);
                start.follow(raw);
                EXPECT_EQ(start.starts_with(whole.substr(0, length)), true) << testing::PrintToString(raw);
            }
        }
    }
}

TEST(ScreenStart, UndoesNoMoreOfALongScreenThanItsStartNeeds) {
    process::ScreenStart start(12);
    std::string raw = "ab\r\ncd\r\n";
    for (int piece = 0; piece < 2048; ++piece) {
        raw += std::string(4094, 'x') + "\r\n";
        EXPECT_FALSE(start.follow(raw).starts_with("Unesi broj\n"));
    }
    EXPECT_TRUE(start.starts_with("ab\ncd\nxxxxxx"));
    EXPECT_EQ(start.taken(), 14u);  // of 8 MiB
}

// Nothing read until it waits: then all it wrote is read at once, what is
// still on its way through the terminal with the rest.
TEST(TerminalSession, ReadsAllAProgramWroteBeforeItWaitedAtOnce) {
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += "line " + std::to_string(i) + " of the prompt\n";
    Command command = resolve(
        {"sh", "-c", "i=0; while [ $i -lt 300 ]; do printf 'line %d of the prompt\\n' $i; i=$((i+1)); done; read x"});
    for (int attempt = 0; attempt < 5; ++attempt) {
        process::TerminalSession session(command, process::Setup{});
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!session.waiting() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(session.waiting());
        session.read_written();
        EXPECT_EQ(session.screen(), expected) << "attempt " << attempt;
    }
}

}  // namespace
