#include <fcntl.h>
#include <sysexits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console.hpp"

// Reads pupils and their grades from "ucenici.txt" and names each pupil who
// failed (a grade of 1) and each whose nine grades average 4.5 or more.

namespace {

constexpr const char* file_name = "ucenici.txt";

// The report so far stays; one line on standard error says why it ends here.
int unreadable(int error) {
    console::out.flush();
    static constinit console::Writer diagnostics{STDERR_FILENO};
    diagnostics.text(program_invocation_short_name);
    diagnostics.text(": ");
    diagnostics.text(file_name);
    diagnostics.text(": ");
    diagnostics.line(std::strerror(error));
    diagnostics.flush();
    return EX_NOINPUT;
}

void write_line(std::string_view name, std::string_view verdict) {
    console::out.text(name);
    console::out.text(verdict);
}

// One pupil's grades, up to the ninth or the first 1, and the pupil's line if any.
void grade(console::Reader& file, std::string_view name) {
    // Shared by every pupil and never cleared: a grade that is not there
    // leaves its place holding the last grade any pupil read into it.
    static std::int32_t grades[9]{};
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
    int fd = ::open(file_name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    static console::Reader file(fd);

    std::int32_t count = 0;
    file.decimal(count);
    // One pupil at a time: nothing is used once a pupil's line is written,
    // so nothing is sized by the count, which only the file vouches for.
    std::string name;
    for (std::int32_t pupil = 0; pupil < count && file.word(name); ++pupil) grade(file, name);
    if (file.error() != 0) return unreadable(file.error());
    ::close(fd);
    return console::finish(0);
}
