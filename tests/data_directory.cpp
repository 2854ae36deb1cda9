/*
 * Creates a uniquely named directory under /tmp, writes a test's data file into it, and removes
 * both on destruction, ignoring failures there.
 */
#include "data_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace testing_support {

DataDirectory::DataDirectory() {
    char pattern[] = "/tmp/data-directory-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

DataDirectory::~DataDirectory() {
    // The data file may have been made unreadable, or a directory.
    ::chmod(data_file().c_str(), 0600);
    std::remove(data_file().c_str());
    ::rmdir(data_file().c_str());
    ::rmdir(path_.c_str());
}

bool DataDirectory::write_data(const std::string& contents) const {
    std::FILE* file = std::fopen(data_file().c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // fclose comes first in the expression so the file is closed even after a short write; its own
    // failure also yields false.
    return std::fclose(file) == 0 && written;
}

}  // namespace testing_support
