// Telling an executable built with AddressSanitizer from everything else.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run.hpp"
#include "sanitizer.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace check;

// Only an executable's own structure says it is built with AddressSanitizer,
// and so runs without an address-space limit: never a word in its bytes.
TEST(Sanitizer, IsAnExecutablesRuntimeNeverAWord) {
    TemporaryFolder folder("sanitizer-test");
    auto file = [&](const std::string& name, const std::string& text) {
        std::string path = (folder.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    std::string script = file("script.sh", "#!/bin/sh\n# __asan_init\nulimit -v\n");
    std::string source = file("source.c", "int __asan_init;\nint main(void) { return 0; }\n");
    std::ifstream whole("/bin/true", std::ios::binary);
    std::string elf((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::string truncated = file("truncated", elf.substr(0, 200));
    for (const std::string& path : {script, source, truncated, std::string("/bin/true"), folder.path().string()})
        EXPECT_FALSE(built_with_address_sanitizer(path)) << path;

    // A script that names the runtime still runs under the limit.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    std::filesystem::permissions(script, std::filesystem::perms::all);
    Outcome limited = run_piped(resolve({script}), "", "", {.memory_bytes = std::size_t{1} << 30});
    EXPECT_EQ(limited.output, "1048576\n") << limited.error_output;

    // Built by each compiler there is: the runtime needed (gcc) or linked in (clang).
    int built = 0;
    for (const char* compiler : {"gcc", "clang"}) {
        std::string executable = (folder.path() / compiler).string();
        std::string command =
            std::string(compiler) + " -fsanitize=address -o " + executable + " " + source + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) continue;
        ++built;
        EXPECT_TRUE(built_with_address_sanitizer(executable)) << compiler;
    }
    if (built == 0) GTEST_SKIP() << "no compiler here builds with -fsanitize=address";
}

}  // namespace
