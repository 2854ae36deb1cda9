// names: which programs there are, for ./run. `names list` writes one line
// per program, its name and what it answers, then the suite's judge;
// `names check NAME` ends with status 0 if NAME is a program, else names the
// nearest on standard error and ends with 64.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "catalog.hpp"
#include "program_list.hpp"

namespace {

void list_programs() {
    std::size_t width = catalog::suite_check.name.size();
    for (const catalog::Program& program : catalog::programs) width = std::max(width, program.name.size());
    auto line = [&](std::string_view name, const std::string& text) {
        std::string row = "  " + std::string(name);
        row.append(width + 2 - name.size(), ' ');
        std::puts((row + text).c_str());
    };
    for (const catalog::Program& program : catalog::programs) line(program.name, program_list::answers(program));
    std::puts("\nThe judge:");
    line(catalog::suite_check.name, std::string(catalog::suite_check.summary));
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The names closest to `name`: fewest edits, then the longest shared prefix,
// so the start of a family's name finds the family, and a name with one
// letter left out finds the name meant.
std::vector<std::string_view> nearest(std::string_view name, std::size_t count) {
    struct Candidate {
        std::size_t distance;
        std::size_t shared;
        std::string_view name;
    };
    std::vector<Candidate> candidates;
    for (const catalog::Program& program : catalog::programs) {
        auto [mismatch, ignored] = std::mismatch(name.begin(), name.end(), program.name.begin(), program.name.end());
        std::size_t shared = static_cast<std::size_t>(mismatch - name.begin());
        // A name that begins the way `name` does counts as close, however long.
        std::size_t distance = shared == name.size() && !name.empty() ? 0 : edit_distance(name, program.name);
        candidates.push_back({distance, shared, program.name});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.shared > b.shared;
    });
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < candidates.size() && i < count; ++i) names.push_back(candidates[i].name);
    return names;
}

int check(std::string_view name) {
    if (catalog::lookup(name) != nullptr) return 0;
    std::string message = "unknown program '" + std::string(name) + "'; nearest:";
    const char* separator = " ";
    for (std::string_view near : nearest(name, 3)) {
        message += separator;
        message += near;
        separator = ", ";
    }
    std::fprintf(stderr, "%s\n", message.c_str());
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // "check -- NAME" as well as "check NAME", for a NAME that starts with a dash.
    if (args.size() == 3 && args[0] == "check" && args[1] == "--") args.erase(args.begin() + 1);
    if (args.size() == 1 && args[0] == "list") {
        list_programs();
        return 0;
    }
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    std::fprintf(stderr, "usage: names list | names check [--] NAME\n");
    return 64;
}
