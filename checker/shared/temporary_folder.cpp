#include "temporary_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

#include "escape.hpp"

namespace check {

namespace {

namespace fs = std::filesystem;

// The mark of a folder whose judge holds its lock while it lives: the
// sticky bit, in the folder's own mode, so that nothing stands in the
// folder beside what its judge puts there (a class, a run's files). The
// lock is on the folder, which no run can replace; a run that clears the
// mark only keeps the folder from being taken.
constexpr mode_t lock_mark = S_ISVTX;

// Whether `folder` is this user's, marked, and its lock free: its judge is
// gone. The lock taken stays with `folder` until it is closed.
bool left_by_killed_judge(int folder) {
    struct stat info;
    if (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & lock_mark) == 0) return false;
    return ::flock(folder, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    fs::path parent = fs::temp_directory_path();
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder in " + parent.string());
    path_ = pattern;
    TemporaryFolders::all().add(path_);
    // Marked only once locked: a marked folder whose lock is free is one
    // whose judge has gone. One that cannot be locked is left unmarked.
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) return;
    ::fchmod(lock_, S_IRWXU | lock_mark);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    TemporaryFolders::all().remove(path_);
    // Let go only once removed, so that no other judge removes it too.
    if (lock_ >= 0) ::close(lock_);
}

void remove_folders_of_killed_judges(std::ostream& said) {
    std::error_code error;
    fs::path parent = fs::temp_directory_path(error);
    if (error) return;
    DIR* entries = ::opendir(parent.c_str());
    if (entries == nullptr) return;
    const std::string start = std::string(judge_folder_prefix) + "-";
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        if (!std::string_view(entry->d_name).starts_with(start)) continue;
        // Never through a link: only a folder itself is opened.
        int folder = ::openat(::dirfd(entries), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        // remove_all follows no link inside.
        if (left_by_killed_judge(folder) && fs::remove_all(parent / entry->d_name, error) > 0 && !error) ++removed;
        ::close(folder);
    }
    ::closedir(entries);
    if (removed == 0) return;
    said << "suite-check: removed " << removed << " temporary folder" << (removed == 1 ? "" : "s")
         << " left by a judge that was killed (" << shown_name((parent / start).string()) << "*)\n";
}

}  // namespace check
