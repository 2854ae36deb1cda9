#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "catalog.hpp"
#include "road.hpp"

// Reads pupils and their grades from "ucenici.txt" and names each pupil who
// failed (a grade of 1) and each whose nine grades average 4.5 or more.

namespace {

constexpr const char* file_name = catalog::data_file_name.data();

// The report so far stays; one line on standard error says why it ends here.
int unreadable(int error) {
    console::out.flush();
    failure::report({file_name, ": ", std::strerror(error)});
    return failure::input_status;
}

// A pupil's name, whole however long, in one buffer reused for every pupil.
// Names of ordinary length stay in the buffer inside; only a longer one
// takes memory from the C library (the programs need nothing of the C++
// runtime), so a usual run makes no allocation and no system call for it.
class Name {
public:
    Name() = default;
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    ~Name() {
        if (bytes_ != inline_) std::free(bytes_);
    }

    void clear() { size_ = 0; }
    void append(std::string_view piece) {
        if (size_ + piece.size() > capacity_ && !grow(size_ + piece.size())) return;
        copy::bytes(bytes_ + size_, piece.data(), piece.size());
        size_ += piece.size();
    }
    // As "%s" writes it: up to the first NUL byte, if the word holds one.
    // A loop, not find(): a name is a few bytes, and a call to the C
    // library's memchr costs more than looking at them.
    std::string_view shown() const {
        std::size_t length = 0;
        while (length < size_ && bytes_[length] != '\0') ++length;
        return {bytes_, length};
    }

private:
    // False if no memory is left: the name then stays as far as it fits.
    bool grow(std::size_t needed) {
        std::size_t wanted = std::max(2 * capacity_, needed);
        void* grown = bytes_ == inline_ ? std::malloc(wanted) : std::realloc(bytes_, wanted);
        if (grown == nullptr) return false;
        if (bytes_ == inline_) std::memcpy(grown, inline_, size_);
        bytes_ = static_cast<char*>(grown);
        capacity_ = wanted;
        return true;
    }

    char inline_[256];
    char* bytes_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = sizeof inline_;
};

bool read_name(console::Reader& file, Name& name) {
    name.clear();
    return file.word([&](std::string_view piece) { name.append(piece); });
}

void write_line(std::string_view name, std::string_view verdict) {
    console::out.text(name);
    console::out.text(verdict);
}

// Zero-initialised storage, as the standard streams' buffers are.
char data_file_buffer[console::Reader::capacity];

// Shared by every pupil and never cleared: a grade that is not there leaves
// its place holding the last grade any pupil read into it.
std::int32_t grades[9]{};

// One pupil's grades, up to the ninth or the first 1, and the pupil's line if any.
void grade(console::Reader& file, std::string_view name) {
    float average = 0;  // the running sum until all nine grades are in
    for (std::int32_t& grade : grades) {
        file.decimal(grade);
        if (file.error() != 0) return;
        average += static_cast<float>(grade);
        if (grade == 1) return write_line(name, "  nedovoljan \n");
    }
    // Divided in double precision, stored back in single, then compared.
    average = static_cast<float>(static_cast<double>(average) / 9.0);
    if (average >= 4.5) write_line(name, " odlican \n");
}

}  // namespace

int program_main() {
    // Nothing is ever executed from here, so no O_CLOEXEC, which costs
    // musl an extra system call.
    int fd = ::open(file_name, O_RDONLY);
    if (fd < 0) return unreadable(errno);
    console::Reader data_file(fd, data_file_buffer);

    std::int32_t count = 0;
    data_file.decimal(count);
    // One pupil at a time: nothing is used once a pupil's line is written,
    // so nothing is sized by the count, which only the file vouches for.
    Name name;
    for (std::int32_t pupil = 0; pupil < count && read_name(data_file, name); ++pupil) grade(data_file, name.shown());
    if (data_file.error() != 0) return unreadable(data_file.error());
    ::close(fd);
    return road::exit_status(road::self.status);
}
