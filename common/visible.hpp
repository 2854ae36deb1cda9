#pragma once

// Bytes made visible for a reader: a space, a tab, a carriage return and a
// newline become marks, other control and non-ASCII bytes \xNN. Allocates
// nothing, so the programs' --help uses it as well as the tools.

#include <cstddef>
#include <string_view>

namespace visible {

inline constexpr std::string_view space = "\u00b7";             // ·
inline constexpr std::string_view tab = "\u2192";               // →
inline constexpr std::string_view carriage_return = "\u240d";   // ␍
inline constexpr std::string_view newline = "\u23ce";           // ⏎
inline constexpr std::string_view no_final_newline = "\u2205";  // ∅

// Every mark above and what stands for it where only ASCII can be shown,
// such as a man page read at a terminal in the C locale.
struct AsciiForm {
    std::string_view mark;
    std::string_view ascii;
};
inline constexpr AsciiForm ascii_forms[] = {
    {space, "."}, {tab, "\\t"}, {carriage_return, "\\r"}, {newline, "\\n"}, {no_final_newline, "(no final newline)"},
};

// The mark for one byte; `hex` has room for "\xNN" and is used for bytes
// that have no mark of their own.
constexpr std::string_view mark(unsigned char c, char (&hex)[4]) {
    switch (c) {
        case ' ':
            return space;
        case '\t':
            return tab;
        case '\r':
            return carriage_return;
        case '\n':
            return newline;
        default:
            break;
    }
    if (c >= 0x21 && c < 0x7f) {
        hex[0] = static_cast<char>(c);
        return {hex, 1};
    }
    constexpr char digits[] = "0123456789abcdef";
    hex[0] = '\\';
    hex[1] = 'x';
    hex[2] = digits[c >> 4];
    hex[3] = digits[c & 15];
    return {hex, 4};
}

// Calls `sink(piece)` for each byte's mark, a line break after every ⏎ when
// `break_lines` is set; `indent` then starts each following line.
template <typename Sink>
constexpr void write(std::string_view bytes, Sink sink, bool break_lines = false, std::string_view indent = "") {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[4];
        sink(mark(static_cast<unsigned char>(bytes[i]), hex));
        if (break_lines && bytes[i] == '\n' && i + 1 < bytes.size()) {
            sink("\n");
            sink(indent);
        }
    }
}

}  // namespace visible
