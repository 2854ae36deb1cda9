// Fuzzes the reads of common/ against a reference written over the C
// library's strtoll/strtoull: on any bytes, every read kind must find the
// same number, store nothing when there is none, and stop at the same place
// (checked by reading the rest of the input as words on both sides).

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "reader.hpp"

namespace {

bool is_space(char c) {
    return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

enum class Kind { decimal, prefixed, unsigned_decimal };

// The input as a C string, read the way the reference understands scanf.
class Reference {
public:
    explicit Reference(std::string text) : text_(std::move(text)) {}

    std::optional<std::int64_t> read(Kind kind) {
        skip_space();
        const char* start = text_.c_str() + position_;
        bool signed_ = *start == '+' || *start == '-';
        char* end = nullptr;
        std::optional<std::int64_t> value;
        errno = 0;
        if (kind == Kind::unsigned_decimal) {
            const char* digits = start + signed_;
            if (is_digit(*digits)) {
                unsigned long long magnitude = std::strtoull(digits, &end, 10);
                if (errno == ERANGE || magnitude > std::numeric_limits<std::uint32_t>::max()) {
                    value = std::numeric_limits<std::uint32_t>::max();
                } else {
                    auto m = static_cast<std::uint32_t>(magnitude);
                    value = *start == '-' ? std::uint32_t{0} - m : m;
                }
            }
        } else {
            long long number = std::strtoll(start, &end, kind == Kind::decimal ? 10 : 0);
            if (end != start) {
                value = std::clamp<long long>(number, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max());
            }
        }
        // Without a number the sign alone is consumed.
        position_ = value ? static_cast<std::size_t>(end - text_.c_str()) : position_ + signed_;
        return value;
    }

    std::optional<std::string> word() {
        skip_space();
        if (position_ >= text_.size()) return std::nullopt;
        std::size_t end = position_;
        while (end < text_.size() && !is_space(text_[end])) ++end;
        std::string word = text_.substr(position_, end - position_);
        position_ = end;
        return word;
    }

private:
    void skip_space() {
        while (position_ < text_.size() && is_space(text_[position_])) ++position_;
    }
    std::string text_;
    std::size_t position_ = 0;
};

std::optional<std::int64_t> read(console::Reader& reader, Kind kind) {
    constexpr std::int32_t untouched = 0x5eed;
    bool found;
    std::int64_t value;
    if (kind == Kind::unsigned_decimal) {
        std::uint32_t n = untouched;
        found = reader.unsigned_decimal(n);
        value = n;
    } else {
        std::int32_t n = untouched;
        found = kind == Kind::decimal ? reader.decimal(n) : reader.prefixed(n);
        value = n;
    }
    if (!found && value != untouched) __builtin_trap();  // a miss must store nothing
    return found ? std::optional(value) : std::nullopt;
}

int memory_file() {
    static int fd = ::memfd_create("reads_fuzzer", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // strtoll stops at a NUL byte, which is not white space either: the
    // reference would end early where the reader does not, so NULs are
    // read as a letter.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::replace(text.begin(), text.end(), '\0', 'z');

    for (Kind kind : {Kind::decimal, Kind::prefixed, Kind::unsigned_decimal}) {
        int fd = memory_file();
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            std::abort();
        ::lseek(fd, 0, SEEK_SET);
        static char buffer[console::Reader::capacity];
        auto reader = std::make_unique<console::Reader>(fd, buffer);
        Reference reference(text);
        while (true) {
            std::optional<std::int64_t> expected = reference.read(kind);
            if (read(*reader, kind) != expected) __builtin_trap();
            if (expected) continue;
            // No number here: step over the word in the way, on both sides.
            std::optional<std::string> word = reference.word();
            std::string actual;
            bool found = reader->word([&](std::string_view piece) { actual.append(piece); });
            if (found != word.has_value()) __builtin_trap();
            if (!word) break;
            if (actual != *word) __builtin_trap();
        }
    }
    return 0;
}
