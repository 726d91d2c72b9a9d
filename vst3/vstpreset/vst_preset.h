// The preset file hosts list: ".vstpreset". A 48-byte header ("VST3", version 1, the processor's
// class ID as 32 upper-case hex digits, the offset of the chunk list), the chunk payloads back to
// back, then the chunk list ("List", a count, and per chunk its four-letter ID, absolute offset and
// size). All integers little-endian, nothing padded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/utf8.h"
#include "vst3/vst/platform.h"

namespace saturate {

using ChunkId = std::array<char, 4>;
inline constexpr ChunkId componentChunk{'C', 'o', 'm', 'p'};
inline constexpr ChunkId controllerChunk{'C', 'o', 'n', 't'};
inline constexpr ChunkId metaInfoChunk{'I', 'n', 'f', 'o'};
inline constexpr std::size_t vstPresetHeaderSize = 48;

struct PresetChunk {
    ChunkId id{};
    std::vector<std::uint8_t> bytes;
};

struct VstPreset {
    std::string classId;  // 32 hex digits as stored
    std::vector<PresetChunk> chunks;

    // The first chunk with this ID, or null.
    const PresetChunk* chunk(const ChunkId& id) const noexcept;
};

// The class ID text of a 16-byte identifier: the same text on every platform for the same four words.
std::string classIdText(const vst::Uid& uid);

// The file bytes: the chunks in the order given, the list last.
std::vector<std::uint8_t> encodeVstPreset(const vst::Uid& component, const std::vector<PresetChunk>& chunks);

// Why a file's bytes are not a readable preset file.
enum class VstPresetFault {
    none,
    notVstPreset,      // does not begin with "VST3"
    truncatedHeader,   // begins with "VST3" but is shorter than the 48-byte header
    classIdNotHex,     // the class ID is not 32 hex digits
    listOutsideFile,   // the chunk list's offset points into the header or past the end
    noList,            // no "List" where the offset points
    listEntryCount,    // no entries, or more than hosts read (128)
    listTruncated,     // the entries run past the end of the file
    chunkOutsideFile,  // an entry's payload is not inside the file
};

// What went wrong, in words for a message: "the chunk list points outside the file", ...
std::string_view describe(VstPresetFault fault) noexcept;

struct VstPresetReading {
    std::optional<VstPreset> preset;
    VstPresetFault fault = VstPresetFault::none;  // none exactly when preset holds a value
};

// Reads a whole file, checking every offset and size against its length before use.
VstPresetReading readVstPreset(std::span<const std::uint8_t> bytes);

// readVstPreset's preset alone.
std::optional<VstPreset> decodeVstPreset(std::span<const std::uint8_t> bytes);

// Whether the stored class ID names `uid`, whatever the case of its hex digits.
bool sameClassId(std::string_view stored, const vst::Uid& uid);

// The meta-info chunk: UTF-8 XML naming the preset and the plug-in, no trailing NUL.
std::string presetMetaInfo(std::u16string_view presetName, std::string_view pluginName,
                           std::string_view category);

// The value of attribute `id` in a meta-info chunk (XML-unescaped), or nullopt.
std::optional<std::string> metaInfoValue(std::string_view xml, std::string_view id);

// A file or folder name for a preset, company or plug-in name: each character that some file
// system cannot hold (\ / : * ? " < > |, control characters) becomes `replacement`, and trailing
// dots and spaces are dropped.
std::u16string fileSafeName(std::u16string_view name, char16_t replacement);

// The file name of a preset: its name with "/" and "\" written as "-" (so "Drums / Round Bus" gives
// "Drums - Round Bus.vstpreset") and the other unsafe characters as "_", then ".vstpreset".
std::u16string presetFileName(std::u16string_view presetName);

// UTF-8 of UTF-16 text; an unpaired surrogate becomes U+FFFD.
using motion::ui::utf8;

}  // namespace saturate
