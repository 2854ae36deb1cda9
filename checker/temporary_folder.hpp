#pragma once

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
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

class TemporaryFolder {
public:
    // Named `prefix` and six random characters: "suite-check-build-Ab12Cd".
    explicit TemporaryFolder(const std::string& prefix = "suite-check") {
        std::filesystem::path parent = std::filesystem::temp_directory_path();
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder in " + parent.string());
        path_ = pattern;
        TemporaryFolders::all().add(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        TemporaryFolders::all().remove(path_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace check
