// The main of a mutant schema of one program. `mutant-NAME --mutant=ID` is
// the program with mutant ID (0: none), as a candidate is run. `mutant-NAME
// COUNT OUTPUT_LIMIT CPU_MILLISECONDS` answers runs asked for on standard
// input, one after another, each in a process forked from this untouched
// one, so that every run starts from the program's own first state, as a
// process of its own would, without the cost of starting one.
//
// A request: int32 mutant (0: the original), uint8 no data file, uint8
// data-file program, uint32 length, the input (standard input, or the data
// file's contents). The answer: int32 exit code, int32 signal, uint8 stop
// (Stop below), uint32 length, the output (at most OUTPUT_LIMIT bytes), then
// COUNT + 1 bytes, one per mutant id: whether the run reached its point.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalog.hpp"
#include "schema.hpp"

int program_entry(int argc, char** argv);

namespace {

enum Stop : std::uint8_t { exited, signalled, cpu_limit, output_limit };

bool read_all(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t got = ::read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void write_all(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t put = ::write(fd, bytes, size);
        if (put <= 0) std::_Exit(70);
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

template <typename T>
void write_value(int fd, T value) {
    write_all(fd, &value, sizeof value);
}

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::_Exit(70);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view chosen_option = "--mutant=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(chosen_option)) {
        mutant::chosen = std::atoi(argv[1] + chosen_option.size());
        return program_entry(1, argv);
    }
    if (argc != 4) fail("usage: mutant-NAME COUNT OUTPUT_LIMIT CPU_MILLISECONDS");
    const int count = std::atoi(argv[1]);
    const std::size_t limit = std::strtoull(argv[2], nullptr, 10);
    const long cpu_ms = std::atol(argv[3]);
    const int requests = dup(0), answers = dup(1);

    // Data files are written in a folder of this driver's own.
    char folder[] = "/tmp/mutants-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) fail("mutant driver: folder");
    const std::string data_file = std::string(catalog::data_file_name);

    auto* reached = static_cast<unsigned char*>(
        mmap(nullptr, static_cast<std::size_t>(count) + 1, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (reached == MAP_FAILED) fail("mutant driver: mmap");
    const int output = memfd_create("output", 0);
    if (output < 0) fail("mutant driver: memfd_create");
    std::string input, taken;

    for (;;) {
        std::int32_t mutant = 0;
        std::uint8_t no_data_file = 0, data_file_program = 0;
        std::uint32_t length = 0;
        if (!read_all(requests, &mutant, sizeof mutant)) break;
        if (!read_all(requests, &no_data_file, 1) || !read_all(requests, &data_file_program, 1) ||
            !read_all(requests, &length, sizeof length))
            fail("mutant driver: request");
        input.resize(length);
        if (!read_all(requests, input.data(), length)) fail("mutant driver: request");

        ::unlink(data_file.c_str());
        std::string standard_input = input;
        if (data_file_program) {
            standard_input.clear();
            if (!no_data_file) {
                int file = ::open(data_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (file < 0) fail("mutant driver: data file");
                write_all(file, input.data(), input.size());
                ::close(file);
            }
        }
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) fail("mutant driver: pipe");
        if (standard_input.size() >= 65536)
            fcntl(pipe_ends[1], F_SETPIPE_SZ, static_cast<int>(standard_input.size() + 1));
        write_all(pipe_ends[1], standard_input.data(), standard_input.size());
        ::close(pipe_ends[1]);
        if (ftruncate(output, 0) != 0 || lseek(output, 0, SEEK_SET) != 0) fail("mutant driver: output");
        std::memset(reached, 0, static_cast<std::size_t>(count) + 1);

        pid_t child = fork();
        if (child < 0) fail("mutant driver: fork");
        if (child == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            dup2(pipe_ends[0], 0);
            dup2(output, 1);
            dup2(null, 2);
            for (int fd = 3; fd < 64; ++fd) ::close(fd);
            // One byte past the limit tells a run that went past it.
            rlimit size{limit + 1, limit + 1};
            setrlimit(RLIMIT_FSIZE, &size);
            rlimit core{0, 0};
            setrlimit(RLIMIT_CORE, &core);
#ifndef MUTANTS_SANITIZED
            // AddressSanitizer reserves terabytes of address space.
            rlimit memory{1ul << 30, 1ul << 30};
            setrlimit(RLIMIT_AS, &memory);
#endif
            itimerval cpu{{0, 0}, {cpu_ms / 1000, (cpu_ms % 1000) * 1000}};
            setitimer(ITIMER_PROF, &cpu, nullptr);
            mutant::chosen = mutant;
            mutant::reached = reached;
            mutant::mutant_count = count + 1;
            char name[] = "mutant";
            char* program_argv[] = {name, nullptr};
            std::exit(program_entry(1, program_argv));
        }
        ::close(pipe_ends[0]);
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {
        }
        struct stat written {};
        fstat(output, &written);
        std::size_t size = static_cast<std::size_t>(written.st_size);
        Stop stop = exited;
        std::int32_t exit_code = 0, signal = 0;
        if (WIFSIGNALED(status)) {
            signal = WTERMSIG(status);
            stop = signal == SIGXFSZ ? output_limit : signal == SIGPROF ? cpu_limit : signalled;
        } else {
            exit_code = WEXITSTATUS(status);
        }
        if (size > limit) {
            stop = output_limit;
            size = limit;
        }
        taken.resize(size);
        if (pread(output, taken.data(), size, 0) != static_cast<ssize_t>(size)) fail("mutant driver: output");
        write_value(answers, exit_code);
        write_value(answers, signal);
        write_value(answers, stop);
        write_value(answers, static_cast<std::uint32_t>(size));
        write_all(answers, taken.data(), size);
        write_all(answers, reached, static_cast<std::size_t>(count) + 1);
    }
    ::unlink(data_file.c_str());
    ::chdir("/");
    ::rmdir(folder);
    return 0;
}
