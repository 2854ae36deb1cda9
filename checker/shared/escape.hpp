#pragma once

// Bytes a learner hands in or a candidate writes (outputs, standard error,
// compiler messages, folder and file names) made safe to show on a terminal
// or in a report: nothing in them can move the cursor, retitle a window,
// turn a line around or start a line the report did not write.
//
// Well-formed UTF-8 that a reader sees as itself passes unchanged: letters
// such as č, ć and ž, made of one character or of a letter and its accents,
// CJK, emoji. Every other byte is written as \xNN, two lowercase hex digits
// for each byte, a character of several bytes as several of them:
//   - the C0 controls and DEL, but those the form keeps (ShownAs);
//   - each character that is no visible, assigned one, as utf8proc's
//     Unicode tables tell: the controls (Cc: the C1 controls U+0080-U+009F,
//     and 0x80-0x9f as single bytes), the format characters (Cf: the
//     bidirectional controls, U+0600-U+0605, U+110BD...), private use (Co),
//     unassigned code points (Cn), the noncharacters (U+FDD0-U+FDEF and
//     the last two of every plane, U+FFFE, U+FFFF... U+10FFFF);
//   - characters a reader cannot tell from a blank or from nothing: every
//     blank but the space, the line and paragraph separators (Zs, Zl, Zp),
//     and what Unicode leaves undrawn (default ignorable: the soft hyphen,
//     Hangul fillers, variation selectors, U+1BCA0...);
//   - a combining mark (Mn, Mc, Me) that no letter of the bytes' own holds:
//     at their start, after a blank or a byte written as \xNN, or past the
//     fourth in a row on one letter, so that no mark lands on what the
//     report wrote and no stack of marks covers the lines around it;
//   - each byte that is no part of well-formed UTF-8: an overlong form, a
//     surrogate, a code point past U+10FFFF, a sequence cut short.
// What comes out is well-formed UTF-8 and every character of it is one XML
// 1.0 allows.

#include <cstddef>
#include <string>
#include <string_view>

namespace check {

enum class ShownAs {
    // An output: a blank, a tab, a carriage return and a newline as the
    // marks of visible.hpp, so that white space is seen.
    marks,
    // Lines of a message: tabs and newlines as they are, a carriage return
    // as its mark.
    text,
    // A name, on one line: tabs, newlines and carriage returns as \xNN too.
    name,
};

// Appends the character that starts at `at` as `form` shows it, and returns
// how many bytes it took: one for a byte that starts no character. A
// combining mark looks at the bytes before `at` for its letter.
std::size_t append_shown(std::string& out, std::string_view bytes, std::size_t at, ShownAs form);

std::string shown(std::string_view bytes, ShownAs form);
inline std::string shown_name(std::string_view name) {
    return shown(name, ShownAs::name);
}

// A word as a POSIX shell reads it back unchanged: bare, '...' or $'...'.
std::string shell_quote(const std::string& word);

// The first byte of the character that holds byte `at`; `at` itself where a
// character starts there, or at the end. A cut there splits no character.
std::size_t character_start(std::string_view bytes, std::size_t at);

bool valid_utf8(std::string_view bytes);

// How an apostrophe is written in markup: &apos; is XML's, which HTML 4
// does not know, so a page has &#39;.
enum class Markup { xml, html };

// Text already made safe (shown()) for markup: & < > " and ' as entities.
void append_markup_escaped(std::string& out, std::string_view safe_text, Markup markup);

}  // namespace check
