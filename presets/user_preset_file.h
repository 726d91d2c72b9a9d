// The user preset file: "VSPSET0", a version digit and the parameter values as little-endian
// IEEE single-precision floats. Bypass and Oversampling are stored as 0 and never read back, so a
// preset never switches them.
//
// Versions:  "1": 8 values, 40 bytes   "2": 11 values, 52 bytes
//            "3": 14 values, 64 bytes  "4": 18 values, 80 bytes (the only one written)
#pragma once

#include "params/parameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace saturate {

// The first eight bytes of every file this program writes.
inline constexpr std::array<std::uint8_t, 8> userPresetMagic{'V', 'S', 'P', 'S', 'E', 'T', '0', '4'};
inline constexpr std::size_t userPresetFileSize = 80;
// The extension by which the library recognises preset files (compared ignoring case).
inline constexpr std::u16string_view userPresetExtension = u".vantorixpreset";

// The 80 bytes of a preset file for `values`: each value sanitised with `normal`, Bypass and
// Oversampling stored as 0.
std::array<std::uint8_t, userPresetFileSize> encodeUserPreset(const ParamSet& values) noexcept;

// Decodes a whole preset file. The size must match the version exactly and every value must be
// finite and within 0..1. Versions before "4" get their cut switches migrated. On success all
// entries of `values` except Bypass and Oversampling are overwritten; on failure nothing changes.
bool decodeUserPreset(std::span<const std::uint8_t> bytes, ParamSet& values) noexcept;

// Reads and decodes the preset file `path` (links followed; folders, pipes and devices refused).
// On failure `values` is unchanged.
bool loadUserPreset(const std::filesystem::path& path, ParamSet& values) noexcept;

// Writes the preset file `path` so that it is either complete or absent, never partial: the bytes
// go to a new temporary file beside it (path + ".tmp-<pid>-<ms>"), are flushed to disk, and the
// temporary is then moved onto `path`. Without `replace` an existing `path` (file, folder, link)
// makes the save fail and stay untouched. On failure no temporary file is left behind. Only the
// building of the temporary name can throw (allocation), before anything touches the disk.
bool saveUserPreset(const std::filesystem::path& path, const ParamSet& values, bool replace);

}  // namespace saturate
