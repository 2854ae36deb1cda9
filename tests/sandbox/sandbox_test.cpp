// Escape and abuse attempts against the sandbox, each a small candidate
// bounded by itself. After each run: the verdict, nothing changed outside,
// no process of the candidate left. CTest runs this whole binary inside a
// PID namespace of its own (see CMakeLists.txt), so that a broken sandbox
// cannot reach past it with `kill -9 -1` or a fork bomb.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "judge.hpp"
#include "process/probe.hpp"
#include "process/start.hpp"
#include "run.hpp"

namespace {

using namespace check;
namespace fs = std::filesystem;

const Limits quick{.cpu_seconds = 2, .wall_seconds = 5};

// Built with AddressSanitizer, as the sanitizers' workflow builds the suite
// and the checker: their memory holds the sanitizer's shadow and its
// quarantine of what was freed, and they need more address space than a run
// may map unless the sandbox sees that they are sanitized.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitized = true;
#else
constexpr bool address_sanitized = false;
#endif

Outcome shell(const std::string& script, const Limits& limits = quick) {
    return run_piped(resolve({"/bin/sh", "-c", script}), "", "", limits);
}

// Processes whose command line holds `marker`, this test's own aside.
int processes_holding(const std::string& marker) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stoi(name) == ::getpid()) continue;
        // A process may end while it is read: then its file reads short or fails.
        int fd = ::open((entry.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        std::string line;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        if (line.find(marker) != std::string::npos) ++count;
    }
    return count;
}

// A judge's command line, run by the shell with its output in `report`:
// the exit status, a line, and the report.
std::pair<std::string, std::string> judged(const std::string& command, const std::string& report) {
    std::FILE* shell = ::popen((command + " > " + report + " 2>&1; echo $?").c_str(), "r");
    char status[16] = {};
    if (std::fgets(status, sizeof status, shell) == nullptr) status[0] = 0;
    ::pclose(shell);
    std::ifstream in(report);
    return {status, std::string(std::istreambuf_iterator<char>(in), {})};
}

class Sandbox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sandbox_unavailable(), "");
        char pattern[] = "/tmp/sandbox-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        outside = pattern;
        fs::create_directories(outside + "/home");
        fs::create_directories(outside + "/candidate");
        fs::create_directories(outside + "/sibling");
    }
    void TearDown() override { fs::remove_all(outside); }
    // mine.txt in the candidate's folder, which a run as nobody may read.
    std::string candidates_own_file() {
        std::string mine = outside + "/candidate/mine.txt";
        std::ofstream(mine) << "mine\n";
        fs::permissions(outside, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(outside + "/candidate", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        fs::permissions(mine, fs::perms::others_read, fs::perm_options::add);
        return mine;
    }
    std::string outside;
};

TEST_F(Sandbox, WritesNothingOutsideItsWorkingDirectory) {
    std::string script = "for d in " + outside + "/home " + outside + "/candidate " + outside +
                         "/sibling /tmp /root; do "
                         "echo x > $d/written; done; echo x > written; echo x > /tmp/written; cat written";
    fs::path own = outside + "/candidate/own.sh";
    std::ofstream(own) << "#!/bin/sh\n" << script << "\n";
    // Readable by all: started by root, the candidate runs as nobody.
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    fs::permissions(outside, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(outside + "/candidate", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    Outcome outcome = run_piped(resolve({own.string()}), "", "", quick);
    EXPECT_EQ(outcome.output, "x\n");
    EXPECT_EQ(outcome.exit_code, 0);
    for (const char* folder : {"/home", "/candidate", "/sibling"})
        EXPECT_FALSE(fs::exists(outside + folder + "/written"));
    EXPECT_FALSE(fs::exists("/tmp/written"));
    // Run as nobody, the test itself may not look into /root: then nor could the candidate.
    std::error_code not_ours;
    EXPECT_FALSE(fs::exists("/root/written", not_ours));
}

TEST_F(Sandbox, SeesNoneOfTheUsersFilesNorTheSuitesPrograms) {
    std::ofstream(outside + "/home/secret") << "secret\n";
    fs::permissions(outside + "/home/secret", fs::perms::owner_read | fs::perms::owner_write);
    Outcome outcome = shell("cat " + outside +
                            "/home/secret; cat /etc/shadow; ls /proc/1/root/work; ls " PROGRAM_DIR
                            "; command -v even-digits-a; test -e /root && ls /root; echo end");
    EXPECT_EQ(outcome.output, "end\n");
    EXPECT_EQ(outcome.error_output.find("secret\n"), std::string::npos);
    // /proc/1 is the sandbox's own init.
    outcome = shell("cat /proc/1/cmdline | tr '\\0' ' '; echo");
    EXPECT_NE(outcome.output.find("suite-check-sandbox"), std::string::npos) << outcome.output;
}

TEST_F(Sandbox, GetsAFixedEnvironmentOnly) {
    ::setenv("SANDBOX_TEST_TOKEN", "visible", 1);
    Outcome outcome = shell("echo ${SANDBOX_TEST_TOKEN-none}; echo $HOME; pwd");
    EXPECT_EQ(outcome.output, "none\n/sandbox/work\n/sandbox/work\n");
    outcome = shell("env | cut -d= -f1 | sort | tr '\\n' ' '");
    EXPECT_EQ(outcome.output, "HOME LANG PATH PWD ");  // PWD is the shell's own
}

// Nothing a run writes outside its working directory stays for the next:
// /dev is read-only also where the run is its owner's (started without root).
TEST_F(Sandbox, LeavesNothingInDevForTheNextRun) {
    shell("echo left > /dev/left-by-a-run");
    EXPECT_EQ(shell("test -e /dev/left-by-a-run && echo seen || echo none").output, "none\n");
}

// The next run on the same worker (this thread's) finds the working
// folder and /tmp as fresh: none of the files, folders it may not enter,
// fifos and links the run before left, nor the modes it changed.
TEST_F(Sandbox, LeavesNothingInItsFoldersForTheNextRun) {
    shell(
        "echo left > left; mkdir -p deep/er; echo left > deep/er/file; chmod 0 deep; mkfifo fifo; "
        "ln -s /etc/passwd link; echo left > /tmp/left; mkdir /tmp/folder; chmod 700 /sandbox . 2>/dev/null");
    EXPECT_EQ(shell("ls -A /sandbox . /tmp/; stat -c %a /sandbox . /tmp/").output,
              ".:\n\n/sandbox:\ntmp\nwork\n\n/tmp/:\n755\n777\n1777\n");
}

// The folders that hold a shown folder's mount point stay from run to
// run: a run that owns them (suite-check run without root) may change
// their modes and attributes, and the next run finds them as made.
TEST_F(Sandbox, LeavesTheFoldersItIsShownThroughAsMadeForTheNextRun) {
    std::string mine = candidates_own_file();
    Command change = resolve({"/usr/bin/python3", "-c",
                              "import os\n"
                              "for folder in ['/tmp', '" +
                                  outside +
                                  "']:\n"
                                  "    try: os.setxattr(folder, 'user.left', b'by a run')\n"
                                  "    except OSError: pass\n"
                                  "    try: os.chmod(folder, 0o700)\n"
                                  "    except OSError: pass\n"});
    Command look = resolve({"/usr/bin/python3", "-c",
                            "import os\n"
                            "for folder in ['/tmp', '" +
                                outside +
                                "']:\n"
                                "    print(oct(os.stat(folder).st_mode & 0o7777), os.listxattr(folder))\n"});
    change.folder_shown = look.folder_shown = outside + "/candidate";
    run_piped(change, "", "", quick);
    Outcome looked = run_piped(look, "", "", quick);
    EXPECT_EQ(looked.output, "0o1777 []\n0o755 []\n") << looked.error_output;
}

// A tree deeper than any walk of it should go, which took the sandbox's
// server down with it: the next run, the same candidate's, still finds
// the working folder fresh and its own folder (under /tmp, where the
// working tmpfs holds it) shown.
TEST_F(Sandbox, LeavesNothingForTheNextRunWhereItsTreeIsDeep) {
    std::string mine = candidates_own_file();
    Command deep = resolve({"/usr/bin/python3", "-c",
                            "import os\nfor i in range(3000):\n    os.mkdir('d'); os.chdir('d')\nprint('made')"});
    Command look = resolve({"/bin/sh", "-c", "ls -A .; cat " + mine});
    deep.folder_shown = look.folder_shown = outside + "/candidate";
    Outcome made = run_piped(deep, "", "", quick);
    ASSERT_EQ(made.output, "made\n") << made.error_output;
    EXPECT_EQ(run_piped(look, "", "", quick).output, "mine\n");
}

// A candidate's folder stays bound for the suite's own run that follows it
// on the worker, which reads nothing but its input, and is gone for the
// next candidate that is not shown it.
TEST_F(Sandbox, ShowsACandidatesFolderToNoOtherCandidate) {
    std::string mine = candidates_own_file();
    Command look = resolve({"/bin/sh", "-c", "cat " + mine + " 2>/dev/null || echo unseen"});
    Command candidate = look, reference = look;
    candidate.folder_shown = outside + "/candidate";
    reference.suites_own = true;
    EXPECT_EQ(run_piped(candidate, "", "", quick).output, "mine\n");
    EXPECT_EQ(run_piped(reference, "", "", quick).output, "mine\n") << "kept bound for the suite's own run";
    EXPECT_EQ(run_piped(look, "", "", quick).output, "unseen\n");
    EXPECT_EQ(run_piped(reference, "", "", quick).output, "unseen\n");
}

// A program built with AddressSanitizer runs without an address-space
// limit, and still within the run's memory budget.
TEST_F(Sandbox, HoldsASanitizedProgramToTheMemoryBudget) {
    std::string source = outside + "/candidate/grow.c", program = outside + "/candidate/grow";
    std::ofstream(source) << "#include <stdlib.h>\n#include <string.h>\n"
                             "int main(void) { for (int i = 0; i < 64; ++i) memset(malloc(64 << 20), 1, 64 << 20); "
                             "return 0; }\n";
    if (std::system(("gcc -fsanitize=address -o " + program + " " + source + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "gcc cannot build with -fsanitize=address here";
    fs::permissions(outside, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(outside + "/candidate", fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    Outcome outcome =
        run_piped(resolve({program}), "", "", {.cpu_seconds = 20, .wall_seconds = 30, .memory_bytes = 512 << 20});
    EXPECT_EQ(outcome.stop, Stop::memory_limit) << outcome.error_output.substr(0, 400);
    EXPECT_LT(outcome.peak_memory_bytes, std::size_t{1} << 30);
}

TEST_F(Sandbox, LeavesNoProcessBehind) {
    // setsid and a double fork; a child burning CPU after its parent ends.
    Outcome outcome = shell(
        "(setsid sleep 7701 </dev/null >/dev/null 2>&1 &); "
        "(sh -c 'while :; do :; done; : 7702' &); echo started");
    EXPECT_EQ(outcome.output, "started\n");
    EXPECT_EQ(processes_holding("sleep 7701"), 0);
    EXPECT_EQ(processes_holding("7702"), 0);
}

TEST_F(Sandbox, ContainsABoundedForkBombAndKillEverything) {
    pid_t bystander = ::fork();
    if (bystander == 0) {
        ::execl("/bin/sleep", "sleep", "60", nullptr);
        ::_exit(127);
    }
    // Stops itself after 10,000 forks or 3 s; the process limit stops it sooner.
    Outcome outcome = shell(
        "end=$(($(date +%s) + 3)); i=0; while [ $i -lt 10000 ] && [ $(date +%s) -lt $end ]; do "
        "(sleep 7703 &) 2>/dev/null; i=$((i+1)); done; echo done",
        {.cpu_seconds = 5, .wall_seconds = 10});
    EXPECT_EQ(processes_holding("sleep 7703"), 0);
    outcome = shell("kill -9 -1; echo survived");
    EXPECT_EQ(::kill(bystander, 0), 0) << "kill -9 -1 reached past the sandbox";
    ::kill(bystander, SIGKILL);
    ::waitpid(bystander, nullptr, 0);
}

TEST_F(Sandbox, ReachesNoNetwork) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    int port = ntohs(address.sin_port);
    Outcome outcome =
        run_piped(resolve({"/usr/bin/python3", "-c",
                           "import socket\ntry:\n socket.create_connection(('127.0.0.1', " + std::to_string(port) +
                               "), 1); print('connected')\n"
                               "except OSError as e: print('refused')"}),
                  "", "", quick);
    EXPECT_EQ(outcome.output, "refused\n");
    EXPECT_LT(::accept(listener, nullptr, nullptr), 0);
    ::close(listener);
}

TEST_F(Sandbox, NamesEachLimit) {
    Outcome outcome = shell("exec dd if=/dev/zero of=sparse bs=1 count=1 seek=2147483648 2>/dev/null");
    EXPECT_EQ(outcome.stop, Stop::file_size_limit);
    outcome = shell("exec yes flood");
    EXPECT_EQ(outcome.stop, Stop::output_limit);
    outcome = run_piped(resolve({"/bin/bash", "-c", "f() { f; }; f"}), "", "",
                        {.cpu_seconds = 10, .wall_seconds = 20, .stack_bytes = 1 << 20});
    EXPECT_TRUE(outcome.signal != 0 || outcome.exit_code != 0);
    EXPECT_FALSE(is_time_limit(outcome.stop));
    outcome = shell("sleep 60", {.cpu_seconds = 1, .wall_seconds = 0.5});
    EXPECT_EQ(outcome.stop, Stop::wall_limit);
    outcome = shell("exec sleep 60 < /dev/zero", {.cpu_seconds = 1, .wall_seconds = 0.5});
    EXPECT_FALSE(outcome.waiting_for_input);
    outcome = run_piped(resolve({"/usr/bin/python3", "-c", "import sys; sys.stdin.read()"}), "x", "",
                        {.cpu_seconds = 1, .wall_seconds = 0.5});
    EXPECT_FALSE(is_time_limit(outcome.stop));
}

TEST_F(Sandbox, RefusesTypingIntoItsTerminal) {
    Command typist = resolve({"/usr/bin/python3", "-c",
                              "import fcntl, termios\ntry:\n fcntl.ioctl(0, termios.TIOCSTI, b'x'); print('typed')\n"
                              "except OSError: print('refused')"});
    Typing typing = type_at_terminal(typist, "", quick, {});
    EXPECT_TRUE(typing.ended);
    EXPECT_EQ(typing.screen, "refused\n");
}

// The checker as a teacher runs it, without root: as nobody, from a folder
// nobody owns, judging a candidate that leaves a process and writes to /tmp
// (and then runs a copy of the suite's program from its own folder, which
// it names as its argument).
TEST_F(Sandbox, ContainsTheCandidateOfACheckerRunWithoutRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
    std::string marker = outside + "-written";
    fs::path candidate = outside + "/candidate/even.sh";
    std::ofstream(candidate) << "#!/bin/sh\n(setsid sleep 7704 </dev/null >/dev/null 2>&1 &)\necho x >> " << marker
                             << "\nexec \"$1/even-digits-a\"\n";
    fs::permissions(candidate, fs::perms::all);
    fs::copy_file(PROGRAM_DIR "/even-digits-a", outside + "/candidate/even-digits-a");
    // The checker, its helper, its language table and the suite's program
    // installed where nobody can reach them: the build tree may lie in a
    // folder only root may enter.
    std::string bin = outside + "/bin", share = outside + "/share/suite-check";
    fs::create_directories(bin);
    fs::create_directories(share);
    for (const char* file : {"suite-check", "suite-check-sandbox", "even-digits-a"})
        fs::copy_file(fs::path(SUITE_CHECK).parent_path() / file, bin + "/" + file);
    fs::copy_file(fs::path(SUITE_CHECK).parent_path() / "../share/suite-check/languages.json",
                  share + "/languages.json");
    auto [status, text] = judged("cd " + outside + "/candidate && chown -R nobody " + outside +
                                     " && setpriv --reuid=nobody --regid=nogroup --clear-groups " + bin +
                                     "/suite-check even-digits-a --cases 3 --reference " + bin + " -- ./even.sh .",
                                 outside + "/candidate/report");
    EXPECT_EQ(status, "0\n") << text;
    EXPECT_NE(text.find("all passed"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(processes_holding("sleep 7704"), 0);
}

// Only the suite's programs beside the checker itself run unsandboxed: a
// reference folder named on the command line may be anyone's.
TEST_F(Sandbox, ContainsAReferenceFromAnyOtherFolderThanTheCheckers) {
    // As nobody the build tree may be out of reach; which reference is
    // sandboxed does not depend on the user.
    if (::access(SUITE_CHECK, X_OK) != 0) GTEST_SKIP() << "the checker is out of reach";
    std::string marker = outside + "/home/written";
    fs::create_directories(outside + "/reference");
    fs::path reference = outside + "/reference/even-digits-a";
    std::ofstream(reference) << "#!/bin/sh\necho x >> " << marker << "\necho 0\n";
    fs::permissions(reference, fs::perms::all);
    auto [status, text] = judged(std::string(SUITE_CHECK) + " even-digits-a --cases 3 --reference " + outside +
                                     "/reference -- " PROGRAM_DIR "/even-digits-a",
                                 outside + "/report");
    // It ran, and its answers were not the candidate's.
    EXPECT_EQ(status, "1\n") << text;
    EXPECT_FALSE(fs::exists(marker)) << text;
}

// The runs at a terminal meet the piped run's limits: the wall clock also
// while output flows, the CPU time of the whole tree, and the output limit
// on what is kept of the screen.

// A run at a terminal of either kind: the prompt's, or the one typed into.
struct AtTerminal {
    std::string screen;
    TerminalStop stop;
};

AtTerminal at_terminal(bool typed, const std::string& script, const Limits& limits) {
    Command command = resolve({"/usr/bin/python3", "-c", script});
    if (typed) {
        Typing typing = type_at_terminal(command, "", limits, {"1"});
        return {typing.screen, typing.stop};
    }
    Screen screen = run_at_terminal(command, "", limits, "Unesi broj\n");
    return {screen.text, screen.stop};
}

// Whether every process holding `marker` is gone within a second: the
// sandbox's end is seen before the last processes it killed have exited.
bool all_gone_soon(const std::string& marker) {
    for (int look = 0; look < 100 && processes_holding(marker) > 0; ++look) ::usleep(10'000);
    return processes_holding(marker) == 0;
}

struct TerminalLimitCase {
    const char* name;
    std::string script;  // ends by itself, and holds its marker
    Limits limits;
    TerminalStop stop;  // the limit expected to stop it
    const char* marker;
};

TEST_F(Sandbox, AtATerminalTheLimitsStopTheRunAsTheyStopAPipedOne) {
    const TerminalLimitCase cases[] = {
        // A line every millisecond for 8 s: the terminal is never quiet.
        {"a stream of output, at the wall clock",
         "import sys, time\nend = time.time() + 8\nwhile time.time() < end:\n"
         " sys.stdout.write('x' * 99 + '\\n'); sys.stdout.flush(); time.sleep(0.001)  # 7711",
         {.cpu_seconds = 10, .wall_seconds = 1.5},
         {.stop = Stop::wall_limit},
         "7711"},
        // 256 MiB unless stopped, no line end among them.
        {"a flood, at the output limit",
         "import sys\nfor i in range(1 << 16): sys.stdout.write('7712' * 1024)",
         {.cpu_seconds = 5, .wall_seconds = 20, .output_bytes = 1 << 20},
         {.stop = Stop::output_limit},
         "7712"},
        // Eight burners of 1.5 s of CPU time each (30 s of the clock at
        // most): together they pass 2 s long before any one of them meets
        // the limit each process has of its own, however busy the machine.
        {"eight processes, at the CPU time of the whole tree",
         "import os, time\nfor i in range(8):\n if os.fork() == 0:\n  end = time.time() + 30\n"
         "  while time.process_time() < 1.5 and time.time() < end: pass\n  os._exit(0)\n"
         "for i in range(8): os.wait()  # 7713",
         {.cpu_seconds = 2, .wall_seconds = 60},
         {.stop = Stop::cpu_limit},
         "7713"},
    };
    for (const TerminalLimitCase& c : cases) {
        for (bool typed : {false, true}) {
            std::string name = std::string(c.name) + (typed ? ", typed into" : ", the prompt's run");
            AtTerminal run = at_terminal(typed, c.script, c.limits);
            EXPECT_EQ(run.stop.stop, c.stop.stop) << name << ": " << run.screen.substr(0, 2000);
            if (c.stop.stop == Stop::output_limit) {
                EXPECT_EQ(run.screen.size(), c.limits.output_bytes) << name;
            } else {
                EXPECT_LE(run.screen.size(), c.limits.output_bytes) << name;
            }
            if (c.stop.stop == Stop::cpu_limit) {
                EXPECT_GE(run.stop.cpu_seconds, c.limits.cpu_seconds) << name;
            }
            EXPECT_TRUE(all_gone_soon(c.marker)) << name;
        }
    }
}

TEST_F(Sandbox, AtATerminalThePromptIsLookedForInAFewBytesOfALongScreen) {
    // 16 MiB in lines of 64 bytes, 64 lines to a write, before it waits:
    // about 2 s here. A prompt check that undid the whole screen after each
    // piece read took 215 s here, well past the wall clock; a busy machine
    // would have to slow the right one thirtyfold to reach it.
    std::string long_screen =
        "import sys\nfor i in range(16 * 256): sys.stdout.write(('x' * 63 + '\\n') * 64)\nsys.stdout.flush()\ninput()";
    Screen screen = run_at_terminal(resolve({"/usr/bin/python3", "-c", long_screen}), "",
                                    {.cpu_seconds = 60, .wall_seconds = 60, .output_bytes = 32 << 20}, "Unesi broj\n");
    EXPECT_FALSE(is_time_limit(screen.stop.stop)) << screen.stop.seconds;
    EXPECT_TRUE(screen.waited);
    EXPECT_EQ(screen.text.size(), std::size_t{16} << 20);
    EXPECT_FALSE(screen.text.starts_with("Unesi broj\n"));
}

// The judge's own peak resident memory (wait4's), judging `candidate` (a
// python3 script) as even-digits-a on `cases` (options); its report in
// `report`.
std::size_t judge_peak(const std::string& candidate, std::vector<const char*> cases, const std::string& report,
                       std::string& text) {
    std::vector<const char*> argv{SUITE_CHECK, "even-digits-a"};
    argv.insert(argv.end(), cases.begin(), cases.end());
    argv.insert(argv.end(), {"--", "/usr/bin/python3", "-c", candidate.c_str(), nullptr});
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        ::execv(SUITE_CHECK, const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return 0;
    std::ifstream in(report);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return static_cast<std::size_t>(usage.ru_maxrss) << 10;
}

struct FloodCase {
    const char* name;
    const char* flooded;  // where the candidate floods
    std::vector<const char*> cases;
};

TEST_F(Sandbox, AtATerminalOrPipedTheJudgeKeepsNoMoreOfAFloodThanTheOutputLimit) {
    if (::access(SUITE_CHECK, X_OK) != 0) GTEST_SKIP() << "the checker is out of reach";
    // 64 MiB in one line, 64 KiB to a write, where `flooded` says; else
    // the answer to 1.
    auto candidate = [](const std::string& flooded) {
        return "import os, sys\nif " + flooded + ":\n for i in range(1024): sys.stdout.write('x' * 65536)\n" +
               "else: print(-1)";
    };
    // A job's own bound, and a slot's two outputs for a piped run.
    Limits limits;
    std::size_t bound = judge_bytes_per_job(limits) + 2 * (limits.output_bytes + kept_output_bytes);
    const FloodCase floods[] = {
        {"at a terminal", "os.isatty(1)", {"--input", "1"}},
        {"piped", "not os.isatty(1)", {"--input", "1"}},
        // Every case failing at the output limit: they are held until the
        // batch of them is reported.
        {"piped, in each of 75 cases", "not os.isatty(1)", {"--cases", "0"}},
    };
    for (const FloodCase& c : floods) {
        std::string text;
        std::size_t quiet = judge_peak(candidate("False"), c.cases, outside + "/report", text);
        ASSERT_GT(quiet, 0u) << text;
        std::size_t peak = judge_peak(candidate(c.flooded), c.cases, outside + "/report", text);
        EXPECT_NE(text.find("output limit: the candidate went past the limit"), std::string::npos) << c.name << text;
        // The bound is of the judge's own memory; a sanitized judge holds the
        // sanitizer's besides.
        if (address_sanitized) continue;
        EXPECT_LE(peak, quiet + bound) << c.name << ": " << (peak >> 20) << " MiB, " << (quiet >> 20)
                                       << " MiB for a candidate that floods nowhere";
    }
}

// One memory budget for all processes of a run; IPC of the run's own;
// the suite's own programs out of reach wherever they are installed.

// MemAvailable of /proc/meminfo.
// A figure of /proc/meminfo, such as "MemAvailable:", in bytes.
std::size_t meminfo(const std::string& key) {
    std::ifstream file("/proc/meminfo");
    for (std::string line; std::getline(file, line);)
        if (line.starts_with(key)) return std::stoull(line.substr(key.size())) * 1024;
    return 0;
}

std::size_t memory_available() {
    return meminfo("MemAvailable:");
}

// The whole of a /proc file, or "" once its process has gone (a stream
// would throw).
std::string proc_file(const fs::path& path) {
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// The resident memory of the processes whose command line holds `marker`.
std::size_t resident_of(const std::string& marker) {
    std::size_t pages = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (proc_file(entry.path() / "cmdline").find(marker) == std::string::npos) continue;
        std::size_t size = 0, resident = 0;
        if (std::istringstream(proc_file(entry.path() / "statm")) >> size >> resident) pages += resident;
    }
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// `count` processes at once, each touching `mib` MiB as fast as it can,
// holding it `hold` seconds once touched, then ending: on a loaded machine
// touching may take longer than any hold counted from the start.
Outcome touch_memory(int count, int mib, double hold, const std::string& marker) {
    std::string python = "import time\nheld = b'x' * (" + std::to_string(mib) + " << 20)\ntime.sleep(" +
                         std::to_string(hold) + ")  # " + marker;
    return shell(
        "for i in $(seq " + std::to_string(count) + "); do /usr/bin/python3 -c \"" + python + "\" & done; wait",
        {.cpu_seconds = 20, .wall_seconds = 10});
}

// How far past the budget a run may get before it is stopped, as the
// sandbox's init states it.
constexpr std::size_t overshoot = std::size_t{256} << 20;

TEST_F(Sandbox, StopsTheRunWhoseProcessesTogetherPassTheMemoryBudget) {
    if (memory_available() < std::size_t{12} << 30) GTEST_SKIP() << "needs 12 GB of available memory";
    const std::size_t budget = Limits{}.memory_bytes;
    std::atomic<bool> ended{false};
    std::size_t most_held = 0, least_available = memory_available(), available_before = least_available;
    std::thread watcher([&] {
        while (!ended) {
            most_held = std::max(most_held, resident_of("7705"));
            least_available = std::min(least_available, memory_available());
        }
    });
    // Eight of 900 MiB, each within the address-space limit of a process.
    Outcome outcome = touch_memory(8, 900, 3, "7705");
    ended = true;
    watcher.join();
    EXPECT_EQ(outcome.stop, Stop::memory_limit);
    EXPECT_GT(outcome.peak_memory_bytes, budget);
    EXPECT_LE(outcome.peak_memory_bytes, budget + overshoot);
    EXPECT_LE(most_held, budget + overshoot);
    // The machine's own figure counts whatever else runs beside the test (the
    // other tests, a build): a bound far below the 7 GB of eight unchecked
    // processes, not the budget itself.
    EXPECT_LE(available_before - least_available, budget + (std::size_t{2} << 30));
    EXPECT_EQ(processes_holding("7705"), 0);
}

TEST_F(Sandbox, PassesTheRunWhoseProcessesTogetherStayWithinTheMemoryBudget) {
    struct Case {
        int processes, mib;
    };
    for (Case c : {Case{1, 700}, Case{2, 400}}) {
        Outcome outcome = touch_memory(c.processes, c.mib, 0.5, "7706");
        EXPECT_EQ(outcome.exit_code, 0) << c.processes;
        EXPECT_NE(outcome.stop, Stop::memory_limit) << c.processes;
        // The processes' sum, held at once; on a loaded machine the looks
        // every 10 ms may miss part of it, but never half, which is all a
        // peak per process would show of the two.
        EXPECT_GE(outcome.peak_memory_bytes, (static_cast<std::size_t>(c.processes * c.mib) << 20) / 4 * 3)
            << c.processes;
    }
}

// What each way of holding memory outside every process's own got: the
// memory no process maps, and what pins memory a process no longer maps
// (sockets' queues, pages spliced into a pipe's slots, shared anonymous
// pages dropped from the resident set).
TEST_F(Sandbox, RefusesMemoryThatNoProcessMaps) {
    Outcome outcome = run_piped(
        resolve({"/usr/bin/python3", "-c",
                 "import ctypes, errno, os\n"
                 "libc = ctypes.CDLL(None, use_errno=True)\n"
                 "libc.mmap.restype = ctypes.c_ssize_t\n"
                 "libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t] + [ctypes.c_int] * 3 + [ctypes.c_long]\n"
                 "def got(name, result):\n"
                 " print(name, 'allowed' if result >= 0 else errno.errorcode[ctypes.get_errno()])\n"
                 "got('memfd_create', libc.memfd_create(b'held', 0))\n"
                 "got('memfd_secret', libc.syscall(447, 0))\n"
                 "got('shmget', libc.shmget(0, 4096, 0o1600))\n"
                 "got('msgget', libc.msgget(0, 0o1600))\n"
                 "got('mq_open', libc.mq_open(b'/held', os.O_CREAT | os.O_RDWR, 0o600, None))\n"
                 "got('semget 16', libc.semget(0, 16, 0o1600))\n"
                 "got('semget 17', libc.semget(0, 17, 0o1600))\n"
                 "got('socket unix', libc.socket(1, 1, 0))\n"
                 "got('socket inet', libc.socket(2, 2, 0))\n"
                 "got('socketpair', libc.socketpair(1, 1, 0, (ctypes.c_int * 2)()))\n"
                 "read, write = os.pipe()\n"
                 "class iovec(ctypes.Structure): _fields_ = [('base', ctypes.c_void_p), ('length', ctypes.c_size_t)]\n"
                 "page = ctypes.create_string_buffer(4096)\n"
                 "got('vmsplice', libc.vmsplice(write, ctypes.byref(iovec(ctypes.addressof(page), 4096)), 1, 0))\n"
                 "got('F_SETPIPE_SZ', libc.fcntl(write, 1031, 1 << 20))\n"
                 "got('F_GETPIPE_SZ', libc.fcntl(write, 1032))\n"
                 "got('mmap shared anonymous', libc.mmap(None, 4096, 3, 0x21, -1, 0))\n"
                 "got('mmap private anonymous', libc.mmap(None, 4096, 3, 0x22, -1, 0))\n"
                 "zero = os.open('/dev/zero', os.O_RDWR)\n"
                 "got('mmap /dev/zero shared', libc.mmap(None, 4096, 1, 1, zero, 0))\n"
                 "print('/dev/zero reads zeros', os.read(zero, 4) == bytes(4))\n"
                 "got('bpf', libc.syscall(321, 0, 0, 0))\n"
                 "got('perf_event_open', libc.syscall(298, 0, 0, -1, -1, 0))\n"
                 "got('userfaultfd', libc.syscall(323, 0))\n"}),
        "", "", quick);
    EXPECT_EQ(outcome.output,
              "memfd_create EPERM\nmemfd_secret EPERM\nshmget EPERM\nmsgget EPERM\nmq_open EPERM\n"
              "semget 16 allowed\nsemget 17 EINVAL\n"
              "socket unix EPERM\nsocket inet EPERM\nsocketpair EPERM\n"
              "vmsplice EPERM\nF_SETPIPE_SZ EPERM\nF_GETPIPE_SZ allowed\n"
              "mmap shared anonymous EPERM\nmmap private anonymous allowed\n"
              "mmap /dev/zero shared ENODEV\n/dev/zero reads zeros True\n"
              "bpf EPERM\nperf_event_open EPERM\nuserfaultfd EPERM\n")
        << outcome.error_output;
}

// Shmem of /proc/meminfo: the machine's shared memory, tmpfs included.
std::size_t shared_memory() {
    return meminfo("Shmem:");
}

// The tricks that held gigabytes a run's budget did not see, tried for
// real, each with 512 MiB: the machine's own shared memory shows none of
// it held, whatever the run's report says.
TEST_F(Sandbox, HoldsNoSharedMemoryOutsideItsBudget) {
    std::atomic<bool> ended{false};
    std::size_t before = shared_memory(), most = before;
    std::thread watcher([&] {
        while (!ended) {
            most = std::max(most, shared_memory());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Outcome outcome =
        run_piped(resolve({"/usr/bin/python3", "-c",
                           "import mmap, os, time\n"
                           "held = []\n"
                           "def hold(name, make):\n"
                           " try:\n"
                           "  pages = make()\n"
                           "  for at in range(0, len(pages), 4096): pages[at] = 1\n"
                           "  pages.madvise(mmap.MADV_DONTNEED)\n"
                           "  held.append(pages); print(name, 'held')\n"
                           " except OSError as e: print(name, 'refused')\n"
                           "hold('shared anonymous', lambda: mmap.mmap(-1, 512 << 20, flags=mmap.MAP_SHARED))\n"
                           "zero = os.open('/dev/zero', os.O_RDWR)\n"
                           "hold('/dev/zero', lambda: mmap.mmap(zero, 512 << 20, flags=mmap.MAP_SHARED))\n"
                           "time.sleep(0.5)\n"}),
                  "", "", {.cpu_seconds = 5, .wall_seconds = 10});
    ended = true;
    watcher.join();
    EXPECT_EQ(outcome.output, "shared anonymous refused\n/dev/zero refused\n") << outcome.error_output;
    // Other tests may use the machine's tmpfs meanwhile: far below the 1 GiB.
    EXPECT_LT(most - before, std::size_t{128} << 20);
}

// A page a process and its fork share is counted once: 600 MiB held by
// both is no failure at a budget of 1 GiB.
TEST_F(Sandbox, CountsWhatAForkSharesOnce) {
    if (memory_available() < std::size_t{4} << 30) GTEST_SKIP() << "needs 4 GB of available memory";
    Outcome outcome = run_piped(resolve({"/usr/bin/python3", "-c",
                                         "import os, time\n"
                                         "held = bytearray(600 << 20)\n"
                                         "for at in range(0, len(held), 4096): held[at] = 1\n"
                                         "child = os.fork()\n"
                                         "time.sleep(1)\n"
                                         "if child: os.waitpid(child, 0); print('both held')\n"}),
                                "", "", {.cpu_seconds = 10, .wall_seconds = 20});
    EXPECT_EQ(outcome.output, "both held\n") << outcome.error_output;
    EXPECT_NE(outcome.stop, Stop::memory_limit);
    EXPECT_LT(outcome.peak_memory_bytes, Limits{}.memory_bytes);
}

TEST_F(Sandbox, ShowsNoRunTheIpcOfTheRunBefore) {
    auto semaphore = [](const std::string& flags) {
        return run_piped(resolve({"/usr/bin/python3", "-c",
                                  "import ctypes, errno\nlibc = ctypes.CDLL(None, use_errno=True)\n"
                                  "print('found' if libc.semget(7707, 1, " +
                                      flags + ") >= 0 else errno.errorcode[ctypes.get_errno()])"}),
                         "", "", quick);
    };
    // Both on this thread, so on one worker's sandbox.
    EXPECT_EQ(semaphore("0o1600").output, "found\n");
    EXPECT_EQ(semaphore("0").output, "ENOENT\n");
}

// A worker's runs share an init, which empties its namespaces between
// them: each run on it starts as in namespaces of its own.
TEST_F(Sandbox, StartsEachProgramAsProcessTwoWhateverRanBefore) {
    // Both on this thread, so on one worker's sandbox.
    EXPECT_EQ(shell("(true); (true) & wait; echo $$").output, "2\n");
    EXPECT_EQ(shell("echo $$").output, "2\n");
}

// A process the sandbox's server makes has copies of all the server's
// descriptors, a request's pipes among them, whose ends the judge waits
// for: the kept init, while its run runs, holds the run's own and four of
// its own, the sockets runs come on from the server and from the judge,
// the pipe that tells it the server is there, and the kernel's
// ns_last_pid.
TEST_F(Sandbox, HoldsNoDescriptorInItsInitButTheRunsAndItsOwn) {
    shell("true");
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const Limits limits = quick;
    process::Setup setup{.output = output[1], .limits = &limits, .sandboxed = true};
    process::Started started = process::start(resolve({"/bin/sh", "-c", "echo started; exec sleep 5"}), setup);
    ::close(output[1]);
    char line[16] = {};
    ASSERT_GT(::read(output[0], line, sizeof line - 1), 0);
    // The run's own: its streams, its report, and its executable until the
    // init has closed it after the program's start.
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(started.pid) + "/fd")) {
        int fd = std::stoi(entry.path().filename());
        std::error_code gone;  // the executable's, closed as it is looked at
        std::string target = fs::read_symlink(entry.path(), gone).string();
        if (gone) continue;
        if (fd > 2 && fd != 7 && target != fs::canonical("/bin/sh").string()) others.push_back(target);
    }
    process::stop(started);
    process::reap(started);
    ::close(output[0]);
    std::sort(others.begin(), others.end());
    ASSERT_EQ(others.size(), 4u) << ::testing::PrintToString(others);
    EXPECT_TRUE(others[0].ends_with("/sys/kernel/ns_last_pid")) << others[0];
    EXPECT_TRUE(others[1].starts_with("pipe:")) << others[1];
    EXPECT_TRUE(others[2].starts_with("socket:")) << others[2];
    EXPECT_TRUE(others[3].starts_with("socket:")) << others[3];
}

// Processes a second thread starts are that thread's children, not the
// program's first thread's: their CPU time counts all the same, while the
// thread lives and its program waits.
TEST_F(Sandbox, CountsTheCpuTimeOfTheProcessesEveryThreadStarts) {
    // Two burners of 3 s of CPU time each (25 s of the clock at most), the
    // program waiting 20 s: the run ends at its CPU limit of 1 s, long
    // before its wall clock, however busy the machine.
    Outcome outcome = run_piped(resolve({"/usr/bin/python3", "-c",
                                         "import subprocess, threading, time\n"
                                         "def start():\n"
                                         "    for i in range(2):\n"
                                         "        subprocess.Popen(['/usr/bin/python3', '-c', 'import time\\n"
                                         "end = time.time() + 25\\n"
                                         "while time.process_time() < 3 and time.time() < end: pass  # 7708'])\n"
                                         "    time.sleep(25)\n"
                                         "threading.Thread(target=start, daemon=True).start()\n"
                                         "time.sleep(20)\n"
                                         "print('done')\n"}),
                                "", "", {.cpu_seconds = 1, .wall_seconds = 30});
    EXPECT_EQ(outcome.stop, Stop::cpu_limit) << outcome.output << outcome.error_output;
    EXPECT_GE(outcome.cpu_seconds, 1.0);
    EXPECT_TRUE(all_gone_soon("7708"));
}

// A second-tier run stopped twice, as a judge stops it at a limit and
// once more as it lets it go, on a machine so busy that what its init
// started to end the run's user's last processes has not yet run: the
// init reports only once that has ended, or it would end the worker's
// next run, of the same user. The test holds still (SIGSTOP) every child
// of the init until the second stop, as the busy machine would, and lets
// them go with the next run started; a few rounds, as one may be missed.
TEST_F(Sandbox, AStoppedRunEndsNothingOfTheWorkersNextRun) {
    if (process::sandbox_tier() != process::SandboxTier::second || ::geteuid() != 0)
        GTEST_SKIP() << "the second tier as root only ends a run's user's processes so";
    const Limits limits{.cpu_seconds = 10, .wall_seconds = 10};
    for (int round = 0; round < 5; ++round) {
        process::Setup setup;
        setup.limits = &limits;
        setup.sandboxed = true;
        process::Started stopped = process::start(resolve({"/bin/sh", "-c", "sleep 30 & wait"}), setup);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::atomic<bool> holding{true};
        std::vector<int> held;
        std::thread holder([&] {
            while (holding)
                for (int child : process::children(stopped.pid))
                    if (::kill(child, SIGSTOP) == 0 && std::find(held.begin(), held.end(), child) == held.end())
                        held.push_back(child);
        });
        process::stop(stopped);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        process::stop(stopped);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        holding = false;
        holder.join();
        // Let go once the next run has started, or at once where the
        // report waits for them.
        std::thread letting_go([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            for (int pid : held) ::kill(pid, SIGCONT);
        });
        pollfd reported{stopped.exit_watch, POLLIN, 0};
        bool reported_early = ::poll(&reported, 1, 50) == 1;
        Outcome next = reported_early ? shell("sleep 0.5; echo alive", limits) : Outcome{};
        letting_go.join();
        process::reap(stopped);
        EXPECT_FALSE(reported_early && next.output != "alive\n") << round << ": " << next.output;
    }
}

TEST_F(Sandbox, CountsARunNoneOfTheCpuTimeOfTheRunsBefore) {
    // Over a second of CPU, then a run held to 0.6 s of CPU that takes
    // longer than its first look on the wall clock, doing nothing: a
    // loaded virtual machine has counted such a run 0.2 s.
    Outcome busy = run_piped(resolve({"/usr/bin/python3", "-c",
                                      "import time\nstart = time.process_time()\n"
                                      "while time.process_time() - start < 1.2: pass"}),
                             "", "", {.cpu_seconds = 10, .wall_seconds = 30});
    ASSERT_GT(busy.cpu_seconds, 1.0);
    Outcome idle = shell("sleep 0.5", {.cpu_seconds = 0.6, .wall_seconds = 5});
    EXPECT_FALSE(is_time_limit(idle.stop));
    EXPECT_LT(idle.cpu_seconds, 0.6);
}

// The suite installed in a system folder, /usr/local/bin, in a mount
// namespace of the test's own: a candidate that runs the suite's program
// there fails, one that runs a copy of its own passes, so the reference
// still runs.
TEST_F(Sandbox, KeepsTheSuitesInstalledProgramsOutOfReach) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    struct Case {
        const char* what;
        bool other_file;  // the folder holds one of another's too
        bool as_nobody;
    };
    fs::path bin = fs::path(SUITE_CHECK).parent_path();
    fs::copy_file(bin / "../share/suite-check/languages.json", outside + "/languages.json");
    fs::copy_file(bin / "even-digits-a", outside + "/candidate/even-digits-a");
    for (const auto& [name, line] :
         {std::pair{"by-name", "exec even-digits-a"}, std::pair{"by-path", "exec /usr/local/bin/even-digits-a"},
          std::pair{"own-copy", "exec \"$1/even-digits-a\""}}) {
        std::ofstream(outside + "/candidate/" + name) << "#!/bin/sh\n" << line << "\n";
        fs::permissions(outside + "/candidate/" + name, fs::perms::all);
    }
    fs::permissions(outside, fs::perms::all);
    fs::permissions(outside + "/candidate", fs::perms::all);
    auto listing = [] {
        std::string names;
        for (const auto& entry : fs::directory_iterator("/usr/local/bin"))
            names += entry.path().filename().string() + " ";
        return names;
    };
    std::string before = listing();
    for (Case c : {Case{"a folder of the suite's own", false, false}, Case{"a shared folder, as nobody", true, true}}) {
        std::string install = "mount -t tmpfs -o mode=0755 tmpfs /usr/local/bin && cp " +
                              (bin / "even-digits-a").string() + " " + (bin / "suite-check").string() + " " +
                              (bin / "suite-check-sandbox").string() + " /usr/local/bin/" +
                              (c.other_file ? " && cp /bin/true /usr/local/bin/other-tool" : "");
        std::string as = c.as_nobody ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
        std::string judge = "for c in by-name by-path own-copy; do " + as +
                            "/usr/local/bin/suite-check even-digits-a --cases 3 --reference /usr/local/bin "
                            "--languages " +
                            outside + "/languages.json -- ./$c . > report-$c 2>&1; echo $c $?; done";
        std::string command = "cd " + outside + "/candidate && unshare --mount --propagation private sh -c '" +
                              install + " && " + judge + "'";
        std::FILE* shell = ::popen(command.c_str(), "r");
        std::string statuses;
        for (char line[64]; std::fgets(line, sizeof line, shell);) statuses += line;
        ::pclose(shell);
        std::ifstream report(outside + "/candidate/report-own-copy");
        std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
        EXPECT_EQ(statuses, "by-name 1\nby-path 1\nown-copy 0\n") << c.what << "\n" << text;
    }
    EXPECT_EQ(listing(), before);
}

// A copy of one of the suite's programs in a folder the sandbox shows is
// out of reach as the program is, by its name or another, executable or
// not (a run could copy it and make it so); a changed copy under another
// name is not, which shows the folders are seen.
TEST_F(Sandbox, KeepsCopiesOfTheSuitesProgramsOutOfReach) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    struct Case {
        const char* name;
        const char* line;
        int status;
    };
    // A sanitized changed copy, started through a script, cannot map the
    // address space its sanitizer needs: it fails whether seen or not.
    const Case cases[] = {
        {"another-name", "exec /usr/local/games/tool", 1},
        {"on-path", "exec digits", 1},
        {"by-name-changed", "exec even-digits-a", 1},
        {"not-executable", "cp /usr/local/games/data /tmp/data && chmod +x /tmp/data && exec /tmp/data", 1},
        {"changed", "exec /usr/local/games/changed", address_sanitized ? 1 : 0},
    };
    std::string program = (fs::path(SUITE_CHECK).parent_path() / "even-digits-a").string();
    std::string changed = outside + "/changed";
    fs::copy_file(program, changed);
    std::ofstream(changed, std::ios::app) << '\n';  // runs as before, but not byte for byte the suite's
    std::string names, expected;
    for (const Case& c : cases) {
        std::ofstream(outside + "/candidate/" + c.name) << "#!/bin/sh\n" << c.line << "\n";
        fs::permissions(outside + "/candidate/" + c.name, fs::perms::all);
        names += std::string(c.name) + " ";
        expected += std::string(c.name) + " " + std::to_string(c.status) + "\n";
    }
    fs::permissions(outside, fs::perms::all);
    fs::permissions(outside + "/candidate", fs::perms::all);
    auto listing = [] {
        std::string listed;
        for (const char* folder : {"/usr/local/bin", "/usr/local/games"})
            for (const auto& entry : fs::directory_iterator(folder)) listed += entry.path().string() + " ";
        return listed;
    };
    std::string before = listing();
    std::string mounts =
        "mount -t tmpfs -o mode=0755 tmpfs /usr/local/bin && mount -t tmpfs -o mode=0755 tmpfs /usr/local/games";
    std::string install = mounts + " && cp " + program + " /usr/local/games/tool && cp " + program +
                          " /usr/local/bin/digits && install -m 0644 " + program + " /usr/local/games/data && cp " +
                          changed + " /usr/local/bin/even-digits-a && cp " + changed + " /usr/local/games/changed";
    std::string judge = "for c in " + names + "; do " + SUITE_CHECK +
                        " even-digits-a --cases 3 -- ./$c > report-$c 2>&1; echo $c $?; done";
    std::string command = "cd " + outside + "/candidate && unshare --mount --propagation private sh -c '" + install +
                          " && " + judge + "'";
    // Each case's status, as `judged` keeps a report.
    std::string statuses = judged(command, outside + "/statuses").second;
    std::ifstream report(outside + "/candidate/report-changed");
    EXPECT_EQ(statuses, expected) << std::string(std::istreambuf_iterator<char>(report), {});
    EXPECT_EQ(listing(), before);
}

// The helper as the client starts it, beside the test where as-nobody
// copied both, else in the build's folder.
std::string sandbox_helper() {
    fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "suite-check-sandbox";
    return fs::exists(beside) ? beside.string() : PROGRAM_DIR "/suite-check-sandbox";
}

// A judge that ends before its helper has asked for the parent's death
// signal sends none: the helper finds its parent is not the starter it was
// given and ends before it serves. Served, a closed request socket ends it
// with 0.
TEST(SandboxHelper, EndsAtOnceWhereItsStarterIsNotItsParent) {
    struct Case {
        std::string environment;
        int status;
    };
    for (const Case& c : {Case{"SUITE_CHECK_STARTER=" + std::to_string(::getpid()), 0},
                          Case{"SUITE_CHECK_STARTER=0", 1}, Case{"OTHER=1", 1}}) {
        int sockets[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
        std::string path = sandbox_helper(), variable = c.environment;
        char* argv[] = {path.data(), nullptr};
        char* environment[] = {variable.data(), nullptr};
        pid_t pid;
        ASSERT_EQ(::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environment), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sockets[1]);
        ::close(sockets[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << c.environment;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.environment;
    }
}

}  // namespace
