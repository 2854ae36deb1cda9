/*
 * Turns the text of a points file into a table of weights by program name, rejecting the whole
 * text with a PointsError at the first bad line, then looks up a weight and scales it by the cases
 * passed.
 */
#include "points.hpp"

#include <charconv>
#include <cmath>

#include "catalog.hpp"
#include "file_text.hpp"

namespace check {

namespace {

std::string_view trimmed(std::string_view text) {
    // The carriage return is here so that a file with "\r\n" line ends parses like one with "\n".
    const char* blanks = " \t\r";
    std::size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

}  // namespace

Points Points::parse(std::string_view text, const std::string& origin) {
    Points result;
    std::size_t line_number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline leaves nothing to read, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and # lines are skipped, so errors give the line's true place in
        // the file.
        ++line_number;
        if (line.empty() || line.front() == '#') continue;
        std::string where = origin + ":" + std::to_string(line_number) + ": ";
        std::size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos) throw PointsError(where + "wants PROGRAM POINTS");
        std::string_view program = line.substr(0, blank);
        // Never empty: the line was trimmed, so something follows its first blank.
        std::string_view number = trimmed(line.substr(blank));
        if (!catalog::lookup(program))
            throw PointsError(where + std::string(program) + " is not a program of the suite");
        double points = 0;
        auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), points);
        // from_chars stops at the first character it cannot use, so "3 4" or "5x" fails on `rest`;
        // it also reads "inf" and "nan", which isfinite turns away.
        if (error != std::errc() || rest != number.data() + number.size() || !std::isfinite(points) || points < 0)
            throw PointsError(where + "\"" + std::string(number) + "\" is not a number of points (0 or more)");
        if (!result.points_.emplace(std::string(program), points).second)
            throw PointsError(where + std::string(program) + " is given points twice");
    }
    return result;
}

Points Points::load(const std::filesystem::path& file) {
    std::optional<std::string> text = file_text(file);
    if (!text) throw PointsError("cannot read the points file " + file.string());
    return parse(*text, file.string());
}

double Points::of(std::string_view program) const {
    auto found = points_.find(program);
    return found == points_.end() ? 1.0 : found->second;
}

double score(double points, std::size_t passed, std::size_t total, bool partial) {
    // Without this, 0 of 0 would earn full points, or NaN with partial credit.
    if (total == 0) return 0;
    // Worth 10 with 3 of 4 passed gives 7.5.
    if (partial) return points * static_cast<double>(passed) / static_cast<double>(total);
    return passed == total ? points : 0;
}

}  // namespace check
