#pragma once

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. While it lives, its judge holds a lock on the
// folder itself, which the kernel lets go however the judge ends: a later
// judge removes the folders whose lock it can take (left by one that was
// killed, SIGKILL included), and no other.

#include <filesystem>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <system_error>

namespace check {

// Every temporary folder that exists now, so that a judge ended by a signal
// can remove them before it goes.
class TemporaryFolders {
public:
    static TemporaryFolders& all() {
        static TemporaryFolders folders;
        return folders;
    }
    void add(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        paths_.insert(path);
    }
    void remove(const std::filesystem::path& path) {
        std::lock_guard lock(mutex_);
        paths_.erase(path);
    }
    // Removes each from the disk; the folders' objects are never used again.
    void remove_all_now() {
        std::lock_guard lock(mutex_);
        for (const std::filesystem::path& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }

private:
    std::mutex mutex_;
    std::set<std::filesystem::path> paths_;
};

// The start of every temporary folder's name a judge makes.
inline constexpr const char* judge_folder_prefix = "suite-check";

class TemporaryFolder {
public:
    // Named `prefix` and six random characters: "suite-check-build-Ab12Cd".
    explicit TemporaryFolder(const std::string& prefix = judge_folder_prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;  // the folder, open and locked, close-on-exec
};

// Removes each folder in the temporary folder that a judge of this user
// made and whose judge is gone, and says so in one line on `said`. Folders
// of a judge that locked none (an older suite-check) are left as they are.
void remove_folders_of_killed_judges(std::ostream& said);

}  // namespace check
