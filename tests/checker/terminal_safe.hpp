#pragma once

// What a terminal showing a report would obey, read by the C library's
// iconv rather than by the checker's own code.

#include <iconv.h>

#include <cstdio>
#include <string>

namespace testing_support {

// The first thing in `text` a terminal would obey or a reader misread, or
// "" for none: bytes that are not UTF-8, a control character but newline
// and tab (C0, DEL, C1), a bidirectional control.
inline std::string obeyed(const std::string& text) {
    iconv_t to_utf32 = ::iconv_open("UTF-32LE", "UTF-8");
    std::u32string characters(text.size(), U'\0');
    char* in = const_cast<char*>(text.data());
    char* out = reinterpret_cast<char*>(characters.data());
    std::size_t in_left = text.size(), out_left = characters.size() * sizeof(char32_t);
    std::size_t converted = ::iconv(to_utf32, &in, &in_left, &out, &out_left);
    ::iconv_close(to_utf32);
    if (converted == static_cast<std::size_t>(-1))
        return "bytes that are not UTF-8 at " + std::to_string(in - text.data());
    characters.resize(characters.size() - out_left / sizeof(char32_t));
    for (char32_t c : characters)
        if ((c < 0x20 && c != '\n' && c != '\t') || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
            (c >= 0x2066 && c <= 0x2069)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
            return name;
        }
    return "";
}

}  // namespace testing_support
