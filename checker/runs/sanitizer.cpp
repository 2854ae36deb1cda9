/*
 * Decides from an ELF file's own tables whether the AddressSanitizer runtime is part of the
 * program. The path is opened once and its header checked; two searches then share that open file.
 * The first follows the program headers to the dynamic section and the libraries it names, the
 * second follows the section headers to the symbol tables. Each read goes through one bounds
 * check, and a table that cannot be read counts as no evidence, so the answer falls back to false.
 */
#include "sanitizer.hpp"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace check {

namespace {

// Tables read from the file are at most this large: a real executable's
// headers and symbols fit, and a crafted one cannot make the judge read
// more.
constexpr std::size_t most_read = 64 << 20;
constexpr std::string_view runtime_symbol = "__asan_init";

class ElfFile {
public:
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG
    // test then turns it away.
    explicit ElfFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        struct stat info;
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return;
        // Set before the first read, since read_at measures against it; while it is 0 no header
        // fits.
        size_ = static_cast<std::size_t>(info.st_size);
        valid_ = read_at(0, &header_, sizeof header_) && std::memcmp(header_.e_ident, ELFMAG, SELFMAG) == 0 &&
                 header_.e_ident[EI_CLASS] == ELFCLASS64;
    }
    ~ElfFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool valid() const { return valid_; }
    const Elf64_Ehdr& header() const { return header_; }

    // `count` records of `T` at `offset`, or nothing where they do not fit
    // the file or the bound.
    template <typename T>
    std::optional<std::vector<T>> table(std::uint64_t offset, std::uint64_t count) const {
        // Dividing the bound keeps count * sizeof(T) from overflowing: at 24 bytes a symbol, up to
        // 2796202 records pass.
        if (count > most_read / sizeof(T)) return std::nullopt;
        std::vector<T> records(count);
        if (!read_at(offset, records.data(), count * sizeof(T))) return std::nullopt;
        return records;
    }
    std::optional<std::string> bytes(std::uint64_t offset, std::uint64_t size) const {
        if (size > most_read) return std::nullopt;
        std::string text(size, '\0');
        if (!read_at(offset, text.data(), size)) return std::nullopt;
        return text;
    }

private:
    bool read_at(std::uint64_t offset, void* into, std::uint64_t size) const {
        // Subtracting avoids the wrap that offset + size could have: in a file of 1000 bytes, 200
        // bytes at 900 fail because only 100 remain.
        if (offset > size_ || size > size_ - offset) return false;
        return ::pread(fd_, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
    }
    int fd_;
    std::size_t size_ = 0;
    bool valid_ = false;
    Elf64_Ehdr header_{};
};

// The zero-terminated name at `at` of a string table.
std::string_view name_at(const std::string& strings, std::uint64_t at) {
    if (at >= strings.size()) return {};
    // A last name without its zero still ends, at the terminator c_str() adds.
    return std::string_view(strings.c_str() + at);
}

bool needs_runtime(const ElfFile& file) {
    const Elf64_Ehdr& header = file.header();
    auto segments = file.table<Elf64_Phdr>(header.e_phoff, header.e_phnum);
    if (!segments) return false;
    // A virtual address of the dynamic section's string table, as a place in the file.
    auto offset_of = [&](std::uint64_t address) -> std::optional<std::uint64_t> {
        // With p_vaddr 0x2000 and p_offset 0x1000, address 0x2300 lies at 0x1300 in the file. The
        // test uses p_filesz because memory beyond it has no bytes in the file.
        for (const Elf64_Phdr& segment : *segments)
            if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz)
                return segment.p_offset + (address - segment.p_vaddr);
        return std::nullopt;
    };
    for (const Elf64_Phdr& segment : *segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        auto entries = file.table<Elf64_Dyn>(segment.p_offset, segment.p_filesz / sizeof(Elf64_Dyn));
        if (!entries) return false;
        std::uint64_t table = 0, table_size = 0;
        std::vector<std::uint64_t> needed;
        // The entries may come in any order, so name offsets are gathered first and looked up once
        // the string table is known.
        for (const Elf64_Dyn& entry : *entries) {
            if (entry.d_tag == DT_STRTAB) table = entry.d_un.d_ptr;
            if (entry.d_tag == DT_STRSZ) table_size = entry.d_un.d_val;
            if (entry.d_tag == DT_NEEDED) needed.push_back(entry.d_un.d_val);
        }
        std::optional<std::uint64_t> at = offset_of(table);
        std::optional<std::string> strings = at ? file.bytes(*at, table_size) : std::nullopt;
        if (!strings) return false;
        for (std::uint64_t name : needed) {
            std::string_view library = name_at(*strings, name);
            // Prefixes, so that a version or architecture may follow, as in libasan.so.8.
            if (library.starts_with("libasan.so") || library.starts_with("libclang_rt.asan")) return true;
        }
    }
    return false;
}

bool defines_runtime(const ElfFile& file) {
    const Elf64_Ehdr& header = file.header();
    auto sections = file.table<Elf64_Shdr>(header.e_shoff, header.e_shnum);
    if (!sections) return false;
    for (const Elf64_Shdr& section : *sections) {
        // A symbol table's sh_link is the index of its string table's section, checked here before
        // it is used as one.
        if ((section.sh_type != SHT_SYMTAB && section.sh_type != SHT_DYNSYM) || section.sh_link >= sections->size())
            continue;
        const Elf64_Shdr& names = (*sections)[section.sh_link];
        auto symbols = file.table<Elf64_Sym>(section.sh_offset, section.sh_size / sizeof(Elf64_Sym));
        std::optional<std::string> strings = file.bytes(names.sh_offset, names.sh_size);
        // Only this table is passed over; another may still hold the symbol.
        if (!symbols || !strings) continue;
        // An undefined symbol is merely referred to here and supplied by some other object, so it
        // does not show a runtime linked in.
        for (const Elf64_Sym& symbol : *symbols)
            if (symbol.st_shndx != SHN_UNDEF && name_at(*strings, symbol.st_name) == runtime_symbol) return true;
    }
    return false;
}

}  // namespace

bool built_with_address_sanitizer(const std::string& path) {
    ElfFile file(path);
    // valid() comes first, as the searches trust the header's offsets and counts.
    return file.valid() && (needs_runtime(file) || defines_runtime(file));
}

}  // namespace check
