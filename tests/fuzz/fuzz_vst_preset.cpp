// A VST 3 preset file's bytes as read from anywhere (hosts, downloads). The reader either names a
// fault or gives chunks that lie inside the file; written again, they read back the same. The
// meta-info lookup survives any chunk bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_checks.h"
#include "vst3/vstpreset/vst_preset.h"

using namespace saturate;
using namespace saturate::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const VstPresetReading reading = readVstPreset(bytes);
    require(reading.preset.has_value() == (reading.fault == VstPresetFault::none),
            "a reading has both or neither a preset and a fault");
    require(!describe(reading.fault).empty(), "a fault without words");
    if (!reading.preset) return 0;

    const VstPreset& preset = *reading.preset;
    require(preset.classId.size() == 32, "an accepted class ID is not 32 digits");
    require(!preset.chunks.empty() && preset.chunks.size() <= 128,
            "an accepted list has no or too many entries");
    for (const PresetChunk& chunk : preset.chunks) {
        require(chunk.bytes.size() <= size, "a chunk is larger than the file");
        if (chunk.id == metaInfoChunk) {
            const auto name = metaInfoValue(std::string(chunk.bytes.begin(), chunk.bytes.end()), "Name");
            require(!name || name->size() <= chunk.bytes.size(), "a meta-info value longer than its chunk");
        }
    }

    const vst::Uid uid = vst::makeUid(0x8D3A1F52, 0x6C4B4E27, 0x9A1E5B73, 0x2F0C6D41);
    (void)sameClassId(preset.classId, uid);
    const auto again = decodeVstPreset(encodeVstPreset(uid, preset.chunks));
    require(again.has_value(), "a written preset is refused");
    require(sameClassId(again->classId, uid), "a written preset has another class ID");
    require(again->chunks.size() == preset.chunks.size() &&
                std::equal(again->chunks.begin(), again->chunks.end(), preset.chunks.begin(),
                           [](const PresetChunk& a, const PresetChunk& b) {
                               return a.id == b.id && a.bytes == b.bytes;
                           }),
            "a written preset reads back as other chunks");
    return 0;
}
