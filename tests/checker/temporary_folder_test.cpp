// A judge killed by SIGKILL leaves its temporary folders behind: the next
// judge removes those whose judge is gone, says so, and leaves the rest.

#include "temporary_folder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell.hpp"

namespace {

namespace fs = std::filesystem;
using check::TemporaryFolder;
using testing_support::quoted;

// A process of the test's own that makes a temporary folder in `parent`,
// as a judge does, and holds it until the test lets it end or kills it.
class FolderOwner {
public:
    FolderOwner(const fs::path& parent, const std::string& prefix) {
        int told[2], held[2];
        if (::pipe(told) != 0 || ::pipe(held) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(told[0]);
            ::close(held[1]);
            ::setenv("TMPDIR", parent.c_str(), 1);
            ::alarm(60);  // ends by itself, whatever becomes of the test
            {
                TemporaryFolder folder(prefix);
                std::string path = folder.path().string() + "\n";
                if (::write(told[1], path.data(), path.size()) < 0) ::_exit(1);
                char byte;
                while (::read(held[0], &byte, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(held[0]);
        hold_ = held[1];
        std::string path;
        char byte;
        while (::read(told[0], &byte, 1) == 1 && byte != '\n') path += byte;
        ::close(told[0]);
        folder_ = path;
    }
    ~FolderOwner() {
        if (pid_ > 0) kill();
    }
    FolderOwner(const FolderOwner&) = delete;
    FolderOwner& operator=(const FolderOwner&) = delete;

    const fs::path& folder() const { return folder_; }
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }
    void end() { wait(); }

private:
    void wait() {
        ::close(hold_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int hold_ = -1;
    fs::path folder_;
};

// A judging run with `parent` as its temporary folder: standard output and
// error together.
testing_support::ShellResult judge_in(const fs::path& parent) {
    return testing_support::shell("TMPDIR=" + quoted(parent) + " " + quoted(SUITE_CHECK) + " even-digits-a" +
                                  " --write-cases " + quoted(parent / "cases") + " -- true 2>&1");
}

TEST(TemporaryFolder, TheNextJudgeRemovesTheFoldersOfAKilledOneAndNoOther) {
    TemporaryFolder parent("temporary-folder-test");
    FolderOwner killed_build(parent.path(), "suite-check-build"), killed_run(parent.path(), "suite-check"),
        killed_elsewhere(parent.path(), "elsewhere"), killed_other_users(parent.path(), "suite-check"),
        alive(parent.path(), "suite-check-build");
    for (FolderOwner* owner : {&killed_build, &killed_run, &killed_elsewhere, &killed_other_users}) owner->kill();
    // Only root can give a folder away: elsewhere it stays this user's and goes.
    bool given_away = ::geteuid() == 0 && ::chown(killed_other_users.folder().c_str(), 65534, 65534) == 0;
    ASSERT_TRUE(fs::is_directory(killed_build.folder()) && fs::is_directory(killed_run.folder()));
    fs::path older = parent.path() / "suite-check-older";  // an older judge's, never locked
    fs::create_directory(older);
    fs::path link = parent.path() / "suite-check-link";
    fs::create_directory_symlink(killed_elsewhere.folder(), link);

    testing_support::ShellResult run = judge_in(parent.path());
    EXPECT_EQ(run.status, 0) << run.output;
    std::string said = "suite-check: removed " + std::string(given_away ? "2" : "3") +
                       " temporary folders left by a judge that was killed (" +
                       (parent.path() / "suite-check-").string() + "*)\n";
    EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(killed_build.folder()));
    EXPECT_FALSE(fs::exists(killed_run.folder()));
    for (const fs::path& kept : {alive.folder(), killed_elsewhere.folder(), older})
        EXPECT_TRUE(fs::is_directory(kept)) << kept;
    EXPECT_EQ(fs::is_directory(killed_other_users.folder()), given_away);
    EXPECT_TRUE(fs::is_symlink(link));

    // Ended as a judge ends, the owner removes its folder; nothing is left
    // to remove, and nothing is said.
    alive.end();
    EXPECT_FALSE(fs::exists(alive.folder()));
    run = judge_in(parent.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("temporary folder"), std::string::npos) << run.output;
}

}  // namespace
