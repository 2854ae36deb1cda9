#pragma once

// Headless Chromium for the tests of the HTML report: load a page, dump the
// DOM its script built, or take a screenshot.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_browser {

inline constexpr const char* chromium = "/usr/bin/chromium";

inline bool installed() {
    return ::access(chromium, X_OK) == 0;
}

inline std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the browser on `url` with `what` (--dump-dom, --screenshot=...), a
// fresh profile under `scratch` each time. Returns its exit status, and
// fills `output` and `errors` with its standard output and error.
inline int run(const std::string& what, const std::string& url, const std::filesystem::path& scratch,
               std::string& output, std::string& errors) {
    static int runs = 0;
    std::filesystem::path profile = scratch / ("profile-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::path out = scratch / "browser-stdout", err = scratch / "browser-stderr";
    std::string command = std::string("timeout 120 ") + chromium +
                          " --headless --disable-gpu --disable-quic --no-first-run"
                          " --disable-background-networking --disable-component-update --disable-sync"
                          " --user-data-dir='" +
                          profile.string() + "'" + (::geteuid() == 0 ? " --no-sandbox" : "") + " " + what + " '" + url +
                          "' >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    output = read(out);
    errors = command + "\n" + read(err);
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return status;
}

inline std::size_t matches(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

}  // namespace test_browser
