#include "escape.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>

#include "visible.hpp"

namespace check {

namespace {

// The length of the well-formed UTF-8 sequence of two to four bytes at `at`,
// or 0; `code` gets its code point.
std::size_t utf8_sequence(std::string_view bytes, std::size_t at, char32_t& code) {
    unsigned char lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(bytes[at + k]);
        if ((c & 0xc0) != 0x80) return 0;
        code = code << 6 | (c & 0x3f);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

bool noncharacter(char32_t code) {
    return (code >= 0xfdd0 && code <= 0xfdef) || (code & 0xfffe) == 0xfffe;
}

// How a well-formed character past ASCII is shown: as itself, by its bytes,
// or, for a combining mark, as itself only on a letter of its own bytes.
enum class Look { itself, bytes, mark };

Look look_of(char32_t code) {
    if (noncharacter(code)) return Look::bytes;
    const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code));
    // Unicode's default ignorables draw nothing, whatever their category: a
    // soft hyphen, a Hangul filler, a variation selector.
    if (property->ignorable) return Look::bytes;
    switch (property->category) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        // A blank that is not the space, or a line the report did not begin.
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return Look::bytes;
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
            return Look::mark;
        default:
            return Look::itself;
    }
}

// Marks drawn on one letter at most: enough for any script's letter, too
// few for a stack to cover the lines around it.
constexpr std::size_t marks_kept = 4;

// Whether the mark at `at` is drawn: the bytes before it hold a letter shown
// as itself, no blank, with fewer than marks_kept marks between. A mark
// that follows nothing of its own bytes would join what the report wrote
// before them, or a \xNN.
bool mark_drawn(std::string_view bytes, std::size_t at) {
    for (std::size_t marks_between = 0; at > 0; ++marks_between) {
        std::size_t before = character_start(bytes, at - 1);
        unsigned char lead = static_cast<unsigned char>(bytes[before]);
        if (lead < 0x80) return lead > ' ' && lead < 0x7f;
        char32_t code = 0;
        if (utf8_sequence(bytes, before, code) != at - before) return false;
        Look look = look_of(code);
        if (look != Look::mark) return look == Look::itself;
        if (marks_between + 1 == marks_kept) return false;
        at = before;
    }
    return false;
}

void append_hex(std::string& out, unsigned char c) {
    constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

}  // namespace

std::size_t append_shown(std::string& out, std::string_view bytes, std::size_t at, ShownAs form) {
    unsigned char c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x80) {
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        char mark[4];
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
    if (length == 0) {
        append_hex(out, c);
        return 1;
    }
    Look look = look_of(code);
    if (look == Look::bytes || (look == Look::mark && !mark_drawn(bytes, at)))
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

std::size_t character_start(std::string_view bytes, std::size_t at) {
    // A lead byte is no continuation byte, so at most one sequence begun
    // before `at` can reach over it.
    for (std::size_t back = 1; back <= 3 && back <= at && at < bytes.size(); ++back) {
        char32_t code = 0;
        if (utf8_sequence(bytes, at - back, code) > back) return at - back;
    }
    return at;
}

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
        std::size_t length = static_cast<unsigned char>(bytes[at]) < 0x80 ? 1 : utf8_sequence(bytes, at, code);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string shell_quote(const std::string& word) {
    if (!word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) ||
                   std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
        }))
        return word;
    // Readable as it is (escape.hpp): quoted; else with the other bytes as
    // $'...' escapes, which the shell reads back as those bytes.
    if (shown_name(word) == word) {
        std::string quoted = "'";
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (std::size_t at = 0; at < word.size();) {
        char c = word[at];
        if (c == '\n' || c == '\t' || c == '\r' || c == '\\' || c == '\'') {
            quoted += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : std::string("\\") + c;
            ++at;
        } else {
            at += append_shown(quoted, word, at, ShownAs::name);
        }
    }
    return quoted + "'";
}

}  // namespace check
