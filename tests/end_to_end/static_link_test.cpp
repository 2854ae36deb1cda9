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

// An ELF executable's image and its section headers.
struct Elf {
    std::string image;
    Elf64_Ehdr header{};

    explicit Elf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, SELFMAG, ELFMAG) != 0) {
            ADD_FAILURE() << path << " is not an ELF file";
            return;
        }
        std::memcpy(&header, image.data(), sizeof header);
    }
    Elf64_Shdr section(std::size_t i) const {
        Elf64_Shdr s;
        std::memcpy(&s, image.data() + header.e_shoff + i * header.e_shentsize, sizeof s);
        return s;
    }
    const char* text(std::size_t string_section, std::size_t offset) const {
        return image.data() + section(string_section).sh_offset + offset;
    }
};

// The shared libraries an ELF executable names as needed (DT_NEEDED).
std::vector<std::string> needed_libraries(const std::string& path) {
    Elf elf(path);
    std::vector<std::string> needed;
    for (std::size_t i = 0; i < elf.header.e_shnum; ++i) {
        Elf64_Shdr dynamic = elf.section(i);
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        for (std::size_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, elf.image.data() + dynamic.sh_offset + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED) needed.emplace_back(elf.text(dynamic.sh_link, entry.d_un.d_val));
        }
    }
    return needed;
}

// glibc's start files carry the note of the kernel ABI they need; musl's do
// not, so the note tells which C library an executable was linked against.
bool has_abi_note(const std::string& path) {
    Elf elf(path);
    for (std::size_t i = 0; i < elf.header.e_shnum; ++i) {
        if (std::strcmp(elf.text(elf.header.e_shstrndx, elf.section(i).sh_name), ".note.ABI-tag") == 0) return true;
    }
    return false;
}

bool names_cxx_runtime(const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries) {
        if (library.find("libstdc++") != std::string::npos) return true;
    }
    return false;
}

TEST(StaticLink, TheChecksSeeTheRuntimeAndGlibcWhereTheyAreLinked) {
    // This test itself is an ordinary dynamically linked C++ program on glibc.
    EXPECT_TRUE(names_cxx_runtime(needed_libraries("/proc/self/exe")));
    EXPECT_TRUE(has_abi_note("/proc/self/exe"));
}

TEST(StaticLink, NoProgramNeedsTheSharedCxxRuntime) {
    for (const std::string& program : testing_support::all_programs()) {
        std::vector<std::string> needed = needed_libraries(testing_support::program_path(program));
        EXPECT_FALSE(names_cxx_runtime(needed)) << program << " needs " << testing::PrintToString(needed);
        if (SUITE_STATIC) {
            EXPECT_TRUE(needed.empty()) << program << " needs " << testing::PrintToString(needed);
        }
    }
}

TEST(StaticLink, EveryProgramIsLinkedAgainstTheConfiguredCLibrary) {
    for (const std::string& program : testing_support::all_programs()) {
        EXPECT_EQ(has_abi_note(testing_support::program_path(program)), !SUITE_MUSL)
            << program << (SUITE_MUSL ? " is linked against glibc, not musl" : " is not linked against glibc");
    }
}

}  // namespace
