// Whole-process benchmarks: each program is started many times, interleaved
// with its anchors (a C program, `head -c` or the same program built on the
// other C library), and the medians are compared as a ratio from the same run.
//
// usage: spawn_bench BIN_DIR LIBC ANCHOR_DIR DATA_DIR [OTHER_BIN_DIR OTHER_LIBC]
//
// LIBC names the C library the programs in BIN_DIR are built on; OTHER_BIN_DIR
// holds the same programs built on OTHER_LIBC. Each program's file size is
// shown beside its times: the installed, stripped size when BIN_DIR is an
// installation.

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process/start.hpp"

namespace {

struct Command {
    std::vector<std::string> argv;
    std::string input_file = "/dev/null";
    std::string working_directory = {};
};

struct Measure {
    double median_seconds = 0;
    long peak_kib = 0;
};

// `target` is the largest ratio to this anchor that the program may reach;
// 0 when there is none.
struct Anchor {
    std::string label;
    Command command;
    double target = 0;
};

struct Case {
    std::string program;
    std::string label;
    Command command;
    std::vector<Anchor> anchors;
    int runs;
    std::string sink = "/dev/null";
};

// Started through the process library, unsandboxed, as the tests run the
// programs; `output_fd` is its standard output.
check::process::Started start(const Command& command, int output_fd) {
    int input = open(command.input_file.c_str(), O_RDONLY | O_CLOEXEC);
    check::process::Setup setup;
    setup.input = input;
    setup.output = output_fd;
    setup.error = 2;
    setup.directory = command.working_directory;
    try {
        check::process::Started started =
            check::process::start(check::Command{.path = command.argv[0], .argv = command.argv}, setup);
        close(input);
        return started;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        std::exit(1);
    }
}

// One run with standard output to /dev/null: its wall time.
double run_once(const Command& command, int null_fd) {
    timespec begin, end;
    clock_gettime(CLOCK_MONOTONIC, &begin);
    check::process::Started started = start(command, null_fd);
    check::process::reap(started);
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (end.tv_sec - begin.tv_sec) + (end.tv_nsec - begin.tv_nsec) * 1e-9;
}

// Peak resident memory in KiB, through peak-rss: a child started from this
// large process would count this process's memory as its own.
long peak_kib(Command command, const std::string& peak_rss, int null_fd) {
    command.argv.insert(command.argv.begin(), peak_rss);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) std::exit(1);
    int input = open(command.input_file.c_str(), O_RDONLY | O_CLOEXEC);
    check::process::Setup setup;
    setup.input = input;
    setup.output = null_fd;
    setup.error = fds[1];
    setup.directory = command.working_directory;
    check::process::Started started =
        check::process::start(check::Command{.path = command.argv[0], .argv = command.argv}, setup);
    close(input);
    close(fds[1]);
    char text[32] = {};
    ssize_t n = read(fds[0], text, sizeof text - 1);
    close(fds[0]);
    check::process::reap(started);
    return n > 0 ? std::atol(text) : -1;
}

// What the command writes, kept up to `keep` bytes, and its whole length.
std::pair<std::string, std::size_t> output_of(const Command& command, std::size_t keep) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    check::process::Started started = start(command, fds[1]);
    close(fds[1]);
    std::string output;
    std::size_t length = 0;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0; length += n)
        output.append(buffer, std::min<std::size_t>(n, keep - output.size()));
    close(fds[0]);
    check::process::reap(started);
    return {output, length};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The size of the file at `path` in KiB, or -1 if there is none.
double file_kib(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? status.st_size / 1024.0 : -1;
}

std::string format_time(double seconds) {
    char text[32];
    if (seconds < 0.01)
        std::snprintf(text, sizeof text, "%.0f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: %s BIN_DIR LIBC ANCHOR_DIR DATA_DIR [OTHER_BIN_DIR OTHER_LIBC]\n", argv[0]);
        return 64;
    }
    std::string bin = std::string(argv[1]) + "/";
    std::string libc = argv[2];
    std::string anchors = std::string(argv[3]) + "/";
    std::string data = std::string(argv[4]) + "/";
    std::string other_bin = argc == 7 ? std::string(argv[5]) + "/" : "";
    std::string other_libc = argc == 7 ? argv[6] : "";
    int null_fd = open("/dev/null", O_WRONLY);

    // The same program from the other build, run the same way.
    auto other_build = [&](const std::string& program, Command command, double target) {
        std::vector<Anchor> anchor;
        if (other_bin.empty()) return anchor;
        for (std::string& arg : command.argv) {
            for (std::size_t at = 0; (at = arg.find(bin, at)) != std::string::npos; at += other_bin.size())
                arg.replace(at, bin.size(), other_bin);
        }
        anchor.push_back({program + " on " + other_libc, command, target});
        return anchor;
    };
    auto with = [](std::vector<Anchor> anchors, std::vector<Anchor> more) {
        anchors.insert(anchors.end(), more.begin(), more.end());
        return anchors;
    };

    // Start-up: the same bytes written by the bare system-call program, and by
    // a C program with printf, linked statically (on glibc and, when it is
    // there, musl) and dynamically. A targeted start-up must stay near the
    // bare program and well below static glibc.
    auto startup = [&](std::string program, std::string label, bool targeted, std::string input_file,
                       std::string working_directory = {}) {
        Command command{{bin + program}, data + input_file, working_directory};
        std::string bytes = output_of(command, 4096).first;
        std::vector<Anchor> startup_anchors = {
            {"bare system calls", Command{{anchors + "bare", bytes}}, targeted ? 1.25 : 0}};
        if (access((anchors + "printf-musl").c_str(), X_OK) == 0)
            startup_anchors.push_back({"C printf, static, musl", Command{{anchors + "printf-musl", bytes}}});
        startup_anchors.push_back(
            {"C printf, static, glibc", Command{{anchors + "printf-static", bytes}}, targeted ? 0.5 : 0});
        startup_anchors.push_back({"C printf, dynamic, glibc", Command{{anchors + "printf-dynamic", bytes}}});
        return Case{program, label, command, with(startup_anchors, other_build(program, command, 0)), 2000};
    };
    // Throughput: the same byte count from `head -c`, or a C loop doing the
    // same work with stdio; and the other build, which a large output must
    // not outrun.
    auto head = [&](std::size_t bytes) {
        return Anchor{"head -c", Command{{"/usr/bin/head", "-c", std::to_string(bytes), "/dev/zero"}}};
    };
    auto picture = [&](std::string program, std::string n) {
        Command command{{bin + program}, data + "n-" + n};
        std::size_t bytes = output_of(command, 0).second;
        return Case{program, "n = " + n, command, with({head(bytes)}, other_build(program, command, 1.05)), 15};
    };
    auto large = [&](std::string program, std::string label, Command command, Anchor anchor, int runs) {
        return Case{program, label, command, with({anchor}, other_build(program, command, 1.05)), runs};
    };
    Command piped{{"/bin/sh", "-c", bin + "star-tree-b < " + data + "n-11500 | cat"}};
    Command sequence{{bin + "sequence-b"}, data + "sequence-20m"};
    Command grid{{bin + "grid-b"}, data + "grid-99"};
    Command pupils{{bin + "grade-report"}, "/dev/null", data + "pupils-1m"};

    std::vector<Case> cases = {
        startup("greeting", "start-up", true, "empty"),
        startup("even-digits-a", "start-up, 1234", true, "n-1234"),
        startup("run-zigzag-b", "start-up, 13243", false, "n-13243"),
        startup("star-tree-b", "start-up, n = 3", true, "n-3"),
        startup("grade-report", "start-up, 3 pupils", true, "empty", data + "sample"),
        picture("star-tree-b", "11500"),
        picture("striped-triangle-c", "11500"),
        picture("diamond-c", "7070"),
        picture("star-column", "200000000"),
        // Into a pipe, where the size of each write decides the speed.
        Case{"star-tree-b", "n = 11500", piped,
             with({{"head -c", Command{{"/bin/sh", "-c", "head -c 198380750 /dev/zero | cat"}}}},
                  other_build("star-tree-b", piped, 0)),
             7, "pipe into cat"},
        large("sequence-b", "20 million values", sequence,
              {"C printf per value", Command{{anchors + "sequence-printf"}, data + "sequence-20m"}}, 11),
        // Small enough to be mostly start-up, and must stay so.
        Case{"grid-b", "99 x 99 table", grid,
             with({{"C scanf and printf", Command{{anchors + "grid-scanf"}, data + "grid-99"}}},
                  other_build("grid-b", grid, 0)),
             1000},
        large("grade-report", "1,000,000 pupils", pupils,
              {"C fscanf per item", Command{{anchors + "grades-fscanf"}, "/dev/null", data + "pupils-1m"}}, 11),
    };

    struct Verdict {
        std::string what;
        double ratio;
        double target;
    };
    std::vector<Verdict> verdicts;

    std::printf("Programs on %s.\n\n", libc.c_str());
    std::printf(
        "| program | file size | case | output to | bytes written | time (median) | throughput | "
        "peak memory | anchor | anchor time | ratio |\n");
    std::printf("|---|---:|---|---|---:|---:|---:|---:|---|---:|---:|\n");
    for (const Case& c : cases) {
        std::size_t bytes = output_of(c.command, 0).second;
        long peak = peak_kib(c.command, anchors + "peak-rss", null_fd);
        double size_kib = file_kib(bin + c.program);
        std::vector<double> times;
        std::vector<std::vector<double>> anchor_times(c.anchors.size());
        for (int i = 0; i < c.runs; ++i) {
            times.push_back(run_once(c.command, null_fd));
            for (std::size_t a = 0; a < c.anchors.size(); ++a)
                anchor_times[a].push_back(run_once(c.anchors[a].command, null_fd));
        }
        double time = median(times);
        char throughput[32] = "";
        if (bytes >= 1000000) std::snprintf(throughput, sizeof throughput, "%.0f MB/s", bytes / time / 1e6);
        for (std::size_t a = 0; a < c.anchors.size(); ++a) {
            const Anchor& anchor = c.anchors[a];
            double anchor_time = median(anchor_times[a]);
            std::printf("| %s | %.1f KiB | %s | %s | %zu | %s | %s | %ld KiB | %s | %s | %.2f |\n", c.program.c_str(),
                        size_kib, c.label.c_str(), c.sink.c_str(), bytes, format_time(time).c_str(), throughput, peak,
                        anchor.label.c_str(), format_time(anchor_time).c_str(), time / anchor_time);
            if (anchor.target > 0)
                verdicts.push_back(
                    {c.program + ", " + c.label + ", against " + anchor.label, time / anchor_time, anchor.target});
        }
        std::fflush(stdout);
    }

    std::printf("\n| target | ratio | at most | met |\n|---|---:|---:|---|\n");
    for (const Verdict& v : verdicts)
        std::printf("| %s | %.2f | %.2f | %s |\n", v.what.c_str(), v.ratio, v.target,
                    v.ratio <= v.target ? "yes" : "no");
    return 0;
}
