// No program may load a shared C++ runtime when it starts: that load is most
// of a dynamically linked C++ program's start-up.

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

// The shared libraries an ELF executable names as needed (DT_NEEDED).
std::vector<std::string> needed_libraries(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, SELFMAG, ELFMAG) != 0) {
        ADD_FAILURE() << path << " is not an ELF file";
        return {};
    }
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    auto section = [&](std::size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, image.data() + header.e_shoff + i * header.e_shentsize, sizeof s);
        return s;
    };
    std::vector<std::string> needed;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        Elf64_Shdr strings = section(dynamic.sh_link);
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, image.data() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED)
                needed.emplace_back(image.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return needed;
}

bool names_cxx_runtime(const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries) {
        if (library.find("libstdc++") != std::string::npos) return true;
    }
    return false;
}

TEST(StaticLink, TheCheckSeesTheRuntimeWhereItIsLinked) {
    // This test itself is an ordinary dynamically linked C++ program.
    EXPECT_TRUE(names_cxx_runtime(needed_libraries("/proc/self/exe")));
}

TEST(StaticLink, NoProgramNeedsTheSharedCxxRuntime) {
    for (const std::string& program : testing_support::all_programs()) {
        std::vector<std::string> needed = needed_libraries(testing_support::program_path(program));
        EXPECT_FALSE(names_cxx_runtime(needed))
            << program << " needs " << testing::PrintToString(needed);
        if (SUITE_STATIC) {
            EXPECT_TRUE(needed.empty()) << program << " needs " << testing::PrintToString(needed);
        }
    }
}

}  // namespace
