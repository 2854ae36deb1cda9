#pragma once

// What each program is worth: 1 point unless a points file says otherwise,
// scored whole when every case counted passes, or in proportion to the cases
// passed when partial credit is asked for.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace check {

struct PointsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Points {
public:
    // One program a line, "PROGRAM POINTS"; blank lines and lines starting
    // with # are passed over. `origin` names the text in errors.
    static Points parse(std::string_view text, const std::string& origin);
    static Points load(const std::filesystem::path& file);

    double of(std::string_view program) const;  // 1 when the file does not name it

private:
    std::map<std::string, double, std::less<>> points_;
};

// The points scored by a program worth `points` with `passed` of `total`
// cases passed; no cases at all score nothing.
double score(double points, std::size_t passed, std::size_t total, bool partial);

}  // namespace check
