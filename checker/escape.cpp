/*
 * Makes arbitrary bytes fit to print: well-formed, visible characters pass through, and the rest
 * become marks or \xNN. A strict UTF-8 decoder underlies the escaping, the search for a
 * character's start and the validity check, so they agree on what a character is. Escaping for
 * markup is a separate step, applied to text already made showable.
 */
#include "escape.hpp"

#include "visible.hpp"

namespace check {

namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes at `at`,
// or 0; `code` gets its code point.
std::size_t utf8_sequence(std::string_view bytes, std::size_t at, char32_t& code) {
    // Leads c0 and c1 could only begin overlong forms, and those from f5 up would pass U+10FFFF,
    // so they get length 0, as do ASCII and continuation bytes.
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    // The mask keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. For e2 82
    // ac the code goes 0x2, 0x82, 0x20ac.
    code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(bytes[at + k]);
        if ((c & 0xc0) != 0x80) return 0;
        code = code << 6 | (c & 0x3f);
    }
    // Indexed by length, the least code point that needs it: e0 80 80 decodes to 0, below 0x800,
    // and is refused as overlong. Surrogates are refused too.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

bool within(char32_t code, char32_t first, char32_t last) {
    return code >= first && code <= last;
}

// Well-formed characters still shown by their bytes: the C1 controls, the
// bidirectional ones (in U+2000-U+206F), the blanks and the invisible, those
// that join the character before them, and the two noncharacters U+FFFE and
// U+FFFF.
bool shown_by_bytes(char32_t code) {
    // ASCII never gets here, so the first test covers just U+0080 to U+009F.
    return code <= 0x9f || code == 0xa0 || code == 0xad || within(code, 0x0300, 0x036f) || code == 0x061c ||
           within(code, 0x115f, 0x1160) || code == 0x1680 || code == 0x180e || within(code, 0x1ab0, 0x1aff) ||
           within(code, 0x1dc0, 0x1dff) || within(code, 0x2000, 0x200f) || within(code, 0x2028, 0x202f) ||
           within(code, 0x205f, 0x206f) || within(code, 0x20d0, 0x20ff) || code == 0x3000 || code == 0x3164 ||
           within(code, 0xfe00, 0xfe0f) || within(code, 0xfe20, 0xfe2f) || code == 0xfeff ||
           within(code, 0xfff9, 0xfffb) || within(code, 0xfffe, 0xffff) || code == 0xffa0 ||
           within(code, 0xe0000, 0xe01ef);
}

void append_hex(std::string& out, unsigned char c) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

}  // namespace

// Appends the character at `at`, which must be inside `bytes`, and returns how many input bytes it
// took. That is at least 1, so a loop adding the result always ends.
std::size_t append_shown(std::string& out, std::string_view bytes, std::size_t at, ShownAs form) {
    unsigned char c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) {
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        char mark[4];
        // As text, tab and newline stay raw to keep the layout, but a carriage return gets its
        // mark, since a raw one would let later text overwrite the line.
        if (form == ShownAs::marks && blank)
            out += visible::mark(c, mark);
        else if ((c >= ' ' && c < 0x7f) || (form == ShownAs::text && (c == '\t' || c == '\n')))
            out += static_cast<char>(c);
        else if (form == ShownAs::text && c == '\r')
            out += visible::carriage_return;
        else
            append_hex(out, c);
        return 1;
    }
    char32_t code = 0;
    std::size_t length = utf8_sequence(bytes, at, code);
    // Only one byte is consumed, so decoding resumes at the next: c3 41 gives \xc3 and then A.
    if (length == 0) {
        append_hex(out, c);
        return 1;
    }
    // The whole sequence is spelled out: U+00A0 becomes \xc2\xa0.
    if (shown_by_bytes(code))
        for (std::size_t k = 0; k < length; ++k) append_hex(out, static_cast<unsigned char>(bytes[at + k]));
    else
        out.append(bytes.substr(at, length));
    return length;
}

std::string shown(std::string_view bytes, ShownAs form) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) at += append_shown(out, bytes, at, form);
    return out;
}

// Moves a cut back to the start of the character it would split. With e2 82 ac and `at` 2, one
// back is no lead, two back is a sequence of 3, so the result is 0. At either end of `bytes`, `at`
// is returned unchanged.
std::size_t character_start(std::string_view bytes, std::size_t at) {
    // A lead byte is no continuation byte, so at most one sequence begun
    // before `at` can reach over it.
    for (std::size_t back = 1; back <= 3 && back <= at && at < bytes.size(); ++back) {
        char32_t code = 0;
        // Longer than `back` means the sequence covers `at`; one of exactly that length ends just
        // before it.
        if (utf8_sequence(bytes, at - back, code) > back) return at - back;
    }
    return at;
}

// Escapes the five markup characters only; control characters pass unchanged, so they have to be
// dealt with beforehand.
void append_markup_escaped(std::string& out, std::string_view safe_text, Markup markup) {
    for (char c : safe_text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                // XML predefines &apos; but HTML 4 does not, hence the numeric form for other
                // markup.
                out += markup == Markup::xml ? "&apos;" : "&#39;";
                break;
            default:
                out += c;
        }
    }
}

bool valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        // ASCII is settled here because utf8_sequence returns 0 for it. Control characters count
        // as valid, and so does empty input.
        std::size_t length = static_cast<unsigned char>(bytes[at]) < 0x80 ? 1 : utf8_sequence(bytes, at, code);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace check
