// The functions and data a built module exports, read from its dynamic symbol table (ELF only), to
// check that nothing beyond the entry points leaks out of the module.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace saturate::test {

// Names of the defined global and weak symbols of the file's dynamic symbol table, sorted; nullopt
// when the file is not a 64-bit ELF file this reader understands.
std::optional<std::vector<std::string>> exportedSymbols(const std::filesystem::path& file);

}  // namespace saturate::test
