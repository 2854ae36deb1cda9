#pragma once

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace check {

class TemporaryFolder {
public:
    // Named `prefix` and six random characters: "suite-check-build-Ab12Cd".
    explicit TemporaryFolder(const std::string& prefix = "suite-check") {
        std::filesystem::path parent = std::filesystem::temp_directory_path();
        std::string pattern = (parent / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a folder in " + parent.string());
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace check
