#pragma once

// A working directory of its own for a run of grade-report, with the
// "ucenici.txt" the test puts there; removed again when the test ends.

#include <string>

namespace testing_support {

class DataDirectory {
public:
    DataDirectory();
    ~DataDirectory();
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string data_file() const { return path_ + "/ucenici.txt"; }
    // Returns whether the whole file was written.
    bool write_data(const std::string& contents) const;

private:
    std::string path_;
};

}  // namespace testing_support
