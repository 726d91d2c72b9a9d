/*
 * Loads a 64-bit ELF file into memory and returns the sorted names of the global and weak symbols
 * that its dynamic symbol tables define. The section headers are copied out first, because a
 * symbol table refers to its names by the index of another section. A header, table or name offset
 * that does not fit the file gives nullopt rather than a partial list. Outside Linux the result is
 * always nullopt.
 */
#include "tests/module/exported_symbols.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#if defined(__linux__)
#include <elf.h>
#endif

namespace saturate::test {

#if defined(__linux__)
namespace {

template <class T>
bool readAt(const std::vector<char>& file, std::uint64_t offset, T& out) {
    // Comparing the offset first keeps the unsigned subtraction from wrapping, and subtracting
    // avoids an offset + sizeof(T) that could overflow.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> exportedSymbols(const std::filesystem::path& path) {
    // If the file cannot be opened, the vector stays empty and the header read below fails, so the
    // caller gets nullopt.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;

    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!readAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return std::nullopt;

    std::vector<std::string> names;
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM || table.sh_entsize != sizeof(Elf64_Sym)) continue;
        if (table.sh_link >= sections.size()) return std::nullopt;
        const Elf64_Shdr& strings = sections[table.sh_link];
        if (strings.sh_offset > file.size() || file.size() - strings.sh_offset < strings.sh_size)
            return std::nullopt;
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!readAt(file, table.sh_offset + at, symbol)) return std::nullopt;
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined entries are imports, which the file needs rather than offers; local ones
            // are not visible to other modules.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
            if (symbol.st_name >= strings.sh_size) return std::nullopt;
            const char* name = file.data() + strings.sh_offset + symbol.st_name;
            // The length is capped at the end of the string table, so a name without a terminator
            // cannot run on beyond it.
            names.emplace_back(name, strnlen(name, strings.sh_size - symbol.st_name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

#else

// nullopt, unlike an empty list, tells the caller that no symbols were read.
std::optional<std::vector<std::string>> exportedSymbols(const std::filesystem::path&) { return std::nullopt; }

#endif

}  // namespace saturate::test
