// A class judged across machines as a batch engine runs it: a one-node Slurm
// cluster of the test's own (munged, slurmctld and slurmd in the foreground
// as its children, their configuration, state and logs in its folder, their
// ports on 127.0.0.1 free at the start) runs the class as a job array of 4
// shards; `suite-check merge` joins the parts, and the merged report has the
// verdicts, the table and the totals of one run on one machine.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shard_class.hpp"
#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using shard_class::read_file;
using testing_support::shell;

constexpr int shards = 4;

// The file `tool` names on PATH or in the folders of the system's daemons
// (not on every user's PATH), or "".
std::string tool_path(const std::string& tool) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::istringstream folders(path + ":/usr/sbin:/sbin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / tool).c_str(), X_OK) == 0)
            return (fs::path(folder) / tool).string();
    return "";
}

// The last lines of a daemon's log: why it stopped.
std::string tail_of(const fs::path& log, std::size_t lines = 6) {
    std::string text = read_file(log);
    std::size_t at = text.size();
    for (std::size_t seen = 0; at > 0 && seen <= lines; --at)
        if (text[at - 1] == '\n') ++seen;
    return text.substr(at);
}

// A daemon in the foreground as the test's child, its output in `log`;
// stopped by its pid when it goes out of scope, the test passed or failed,
// and by the kernel should the test itself be killed first.
class Daemon {
public:
    Daemon(const std::vector<std::string>& command, const fs::path& log) : name_(command[0]), log_(log) {
        pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || nothing < 0) ::_exit(127);
        ::dup2(nothing, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    ~Daemon() {
        if (pid_ <= 0 || !ended().empty()) return;
        ::kill(pid_, SIGTERM);
        for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
            if (!ended().empty()) return;
            std::this_thread::sleep_for(20ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    // "" while it runs; else how it ended and the end of its log.
    std::string ended() {
        if (pid_ < 0) return name_ + " did not start";
        if (!reaped_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
        if (!reaped_) return "";
        std::string how = WIFEXITED(status_) ? "exit status " + std::to_string(WEXITSTATUS(status_))
                                             : "signal " + std::to_string(WTERMSIG(status_));
        return name_ + " ended (" + how + "): " + tail_of(log_);
    }

private:
    std::string name_;
    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

// Ports free on 127.0.0.1 now, each another: all held at once, then let go
// for the daemons.
std::array<int, 2> free_ports() {
    std::array<int, 2> sockets{}, ports{};
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sockets[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(sockets[i], reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::getsockname(sockets[i], reinterpret_cast<sockaddr*>(&address), &size) == 0)
            ports[i] = ntohs(address.sin_port);
    }
    for (int socket : sockets) ::close(socket);
    return ports;
}

// Waits up to `limit` for `ready`; "" when it came, else the first daemon's
// end or `what` was not reached.
template <typename Ready>
std::string wait_for(Ready ready, std::vector<Daemon*> daemons, const std::string& what,
                     std::chrono::seconds limit = 30s) {
    for (auto deadline = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < deadline;) {
        for (Daemon* daemon : daemons)
            if (std::string end = daemon->ended(); !end.empty()) return end;
        if (ready()) return "";
        std::this_thread::sleep_for(100ms);
    }
    return what + " not reached in " + std::to_string(limit.count()) + " s";
}

// A one-node cluster in `folder`: munged with a key of its own, a controller
// and a node of this machine's CPUs. Nothing of it makes a cgroup: processes
// are tracked through /proc, tasks are not confined, nothing is accounted.
class SlurmCluster {
public:
    explicit SlurmCluster(const fs::path& folder) : folder_(folder) {}
    SlurmCluster(const SlurmCluster&) = delete;
    SlurmCluster& operator=(const SlurmCluster&) = delete;

    // "" once the node takes jobs; else why the cluster cannot run here.
    std::string start() {
        for (const char* tool : {"munged", "slurmctld", "slurmd", "sbatch", "sinfo", "scancel"})
            if (tool_path(tool).empty()) return std::string(tool) + " is not installed (tools/require-packages test)";
        if (::geteuid() != 0) return "slurmd starts each job as the user who sent it, which takes root";
        // munged refuses a key others can read, and a socket in a folder others may write to.
        fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        write_key();
        munged_ = std::make_unique<Daemon>(
            std::vector<std::string>{tool_path("munged"), "--foreground", "--socket=" + path("munge.socket"),
                                     "--key-file=" + path("munge.key"), "--pid-file=" + path("munged.pid"),
                                     "--log-file=" + path("munged.log"), "--seed-file=" + path("munged.seed")},
            folder_ / "munged.out");
        if (std::string why =
                wait_for([&] { return fs::exists(folder_ / "munge.socket"); }, {munged_.get()}, "munge's socket");
            !why.empty())
            return why;

        write_configuration();
        ::setenv("SLURM_CONF", path("slurm.conf").c_str(), 1);
        slurmctld_ =
            std::make_unique<Daemon>(std::vector<std::string>{tool_path("slurmctld"), "-D"}, folder_ / "slurmctld.out");
        slurmd_ = std::make_unique<Daemon>(std::vector<std::string>{tool_path("slurmd"), "-D", "-N", "localhost"},
                                           folder_ / "slurmd.out");
        std::string why = wait_for(
            [] { return shell("sinfo --noheader --format=%T --nodes=localhost 2>/dev/null").output == "idle\n"; },
            {munged_.get(), slurmctld_.get(), slurmd_.get()}, "an idle node");
        return why.empty() ? why
                           : why + "; the controller's log ends: " + tail_of(folder_ / "slurmctld.out", 3) +
                                 "the node's: " + tail_of(folder_ / "slurmd.out", 3);
    }

    // The cluster's jobs first, else their steps would outlive their node;
    // then the daemons, each by its pid, the node before the controller and
    // munge last, which both ask.
    ~SlurmCluster() {
        if (slurmctld_) shell("scancel --quiet --user=" + std::to_string(::geteuid()) + " 2>/dev/null");
        slurmd_.reset();
        slurmctld_.reset();
        munged_.reset();
        ::unsetenv("SLURM_CONF");
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

private:
    void write_key() const {
        std::ifstream random("/dev/urandom", std::ios::binary);
        std::string key(1024, '\0');
        random.read(key.data(), static_cast<std::streamsize>(key.size()));
        std::ofstream(folder_ / "munge.key", std::ios::binary) << key;
        fs::permissions(folder_ / "munge.key", fs::perms::owner_read | fs::perms::owner_write);
    }

    void write_configuration() const {
        std::array<int, 2> ports = free_ports();
        std::string user = ::getpwuid(::geteuid()) ? ::getpwuid(::geteuid())->pw_name : "root";
        fs::create_directories(folder_ / "state");
        fs::create_directories(folder_ / "spool");
        std::ofstream(folder_ / "slurm.conf")
            << "ClusterName=suitecheck\n"
            << "SlurmctldHost=localhost\n"
            << "SlurmctldPort=" << ports[0] << "\n"
            << "SlurmdPort=" << ports[1] << "\n"
            << "CommunicationParameters=NoCtldInAddrAny,NoInAddrAny\n"
            << "AuthType=auth/munge\nCredType=cred/munge\n"
            << "AuthInfo=socket=" << path("munge.socket") << "\n"
            << "SlurmUser=" << user << "\n"
            << "StateSaveLocation=" << path("state") << "\n"
            << "SlurmdSpoolDir=" << path("spool") << "\n"
            << "SlurmctldPidFile=" << path("slurmctld.pid") << "\n"
            << "SlurmdPidFile=" << path("slurmd.pid") << "\n"
            << "SlurmctldLogFile=" << path("slurmctld.log") << "\n"
            << "SlurmdLogFile=" << path("slurmd.log") << "\n"
            << "ProctrackType=proctrack/linuxproc\n"
            << "TaskPlugin=task/none\n"
            << "JobAcctGatherType=jobacct_gather/none\n"
            << "AccountingStorageType=accounting_storage/none\n"
            << "JobCompType=jobcomp/none\n"
            << "MpiDefault=none\nSwitchType=switch/none\nMailProg=/bin/true\n"
            << "SchedulerType=sched/builtin\n"
            << "SelectType=select/cons_tres\nSelectTypeParameters=CR_Core\n"
            << "ReturnToService=2\n"
            << "NodeName=localhost NodeAddr=127.0.0.1 CPUs=" << std::max(1u, std::thread::hardware_concurrency())
            << " State=UNKNOWN\n"
            << "PartitionName=class Nodes=localhost Default=YES MaxTime=10 State=UP\n";
    }

    fs::path folder_;
    std::unique_ptr<Daemon> munged_, slurmctld_, slurmd_;
};

// Each pair's verdicts in a TAP report, counted: "ok", or a failure's cause.
std::map<std::string, std::map<std::string, int>> verdicts_per_pair(const std::string& tap) {
    std::map<std::string, std::map<std::string, int>> counts;
    std::istringstream lines(tap);
    for (std::string line; std::getline(lines, line);) {
        bool passed = line.starts_with("ok ");
        if (!passed && !line.starts_with("not ok ")) continue;
        std::size_t name = line.find(" - ");
        if (name == std::string::npos) continue;
        std::istringstream words(line.substr(name + 3));
        std::string learner, program;
        words >> learner >> program;
        std::size_t cause = line.find(" # ", name);
        ++counts[learner + " " + program]
                [cause == std::string::npos ? (passed ? "ok" : "not ok") : line.substr(cause + 3)];
    }
    return counts;
}

// The cgroups named for Slurm, which a node that confined or tracked its
// jobs through cgroups would make; this cluster must make none.
std::set<fs::path> slurm_cgroups() {
    std::set<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator at("/sys/fs/cgroup", fs::directory_options::skip_permission_denied, error),
         end;
         at != end; at.increment(error)) {
        if (error) break;
        if (at.depth() >= 3) at.disable_recursion_pending();
        if (at->path().filename().string().find("slurm") != std::string::npos) found.insert(at->path());
    }
    return found;
}

class Slurm : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(work_);
        cgroups_before_ = slurm_cgroups();
        if (std::string why = cluster_->start(); !why.empty())
            GTEST_SKIP() << "no Slurm cluster of the test's own: " << why;
        shard_class::write(work_ / "class");
    }
    void TearDown() override {
        cluster_.reset();
        fs::remove_all(work_);
    }

    std::string at(const std::string& name) const { return (work_ / name).string(); }

    fs::path work_ = fs::temp_directory_path() / ("slurm-" + std::to_string(::getpid()));
    std::unique_ptr<SlurmCluster> cluster_ = std::make_unique<SlurmCluster>(work_);
    std::set<fs::path> cgroups_before_;
};

TEST_F(Slurm, FourShardsOfAJobArrayMergeToOneRunOnOneMachine) {
    // As docs/judging.md shows it: a task judges its shard with the CPUs it
    // was given, the seed from sbatch's environment; a failed case (status 1)
    // is the class's result, not the task's failure.
    std::string shard = "--jobs \"$SLURM_CPUS_PER_TASK\" --shard \"$SLURM_ARRAY_TASK_ID/" + std::to_string(shards) +
                        "\" --report \"json:part-$SLURM_ARRAY_TASK_ID.json\"";
    std::ofstream(work_ / "shards.sh") << "#!/bin/sh\n"
                                       << shard_class::judge_command(work_ / "class", shard, "\"$SEED\"")
                                       << "\ntest $? -le 1\n";
    auto job =
        shell(std::string("SEED=") + shard_class::seed + " timeout 120 sbatch --array=1-" + std::to_string(shards) +
              " --cpus-per-task=1 --wait --time=2 --chdir=" + testing_support::quoted(work_.string()) + " --output=" +
              testing_support::quoted(at("shard-%a.out")) + " " + testing_support::quoted(at("shards.sh")) + " 2>&1");
    std::string tasks;
    for (int k = 1; k <= shards; ++k) tasks += read_file(at("shard-" + std::to_string(k) + ".out"));
    ASSERT_EQ(job.status, 0) << job.output << tasks << tail_of(at("slurmd.log"), 20);

    std::string parts;
    for (int k = 1; k <= shards; ++k) {
        std::string part = at("part-" + std::to_string(k) + ".json");
        ASSERT_TRUE(fs::exists(part)) << part << "\n" << tasks;
        parts += " " + testing_support::quoted(part);
    }
    auto merged = shell(testing_support::quoted(SUITE_CHECK) + " merge" + parts + " --report " +
                        testing_support::quoted("tap:" + at("merged.tap")));
    auto whole = shell(
        shard_class::judge_command(work_ / "class", "--report " + testing_support::quoted("tap:" + at("whole.tap"))));
    EXPECT_EQ(merged.status, 1);
    EXPECT_EQ(whole.status, 1);

    // The text report ends in the table and the totals; the verdicts of every pair are the TAP report's.
    EXPECT_NE(whole.output.find("\nprogram "), std::string::npos) << whole.output;
    EXPECT_EQ(shard_class::without_measures(merged.output), shard_class::without_measures(whole.output));
    auto expected = verdicts_per_pair(read_file(at("whole.tap")));
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_EQ(verdicts_per_pair(read_file(at("merged.tap"))), expected);
    EXPECT_EQ(slurm_cgroups(), cgroups_before_) << "the cluster made cgroups";
}

}  // namespace
