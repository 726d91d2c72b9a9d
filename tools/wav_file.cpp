/*
 * Builds a whole float WAV file in memory, header first and samples after, then writes it in one
 * go. The put helpers append each field to the same byte vector, so the order of the calls is the
 * file's layout.
 */
#include "tools/wav_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace saturate::tools {
namespace {

// Low byte first, whatever the machine's own order.
void put16(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The array of five includes the closing zero, which is left out.
void putTag(std::vector<unsigned char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::string writeWav(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
                     int sampleRate) {
    if (channels < 1 || sampleRate < 1) return "invalid channel count or sample rate";
    const std::uint64_t dataBytes = interleaved.size() * 4ull;
    // Keeps the RIFF size below, dataBytes + 50, within its 32 bits.
    if (dataBytes > 0xFFFFFF00ull) return "too long for a WAV file";
    const auto ch = static_cast<std::uint32_t>(channels), rate = static_cast<std::uint32_t>(sampleRate);

    std::vector<unsigned char> bytes;
    bytes.reserve(58 + dataBytes);
    putTag(bytes, "RIFF");
    // What follows this field: 4 for "WAVE", 26 for fmt, 12 for fact and 8 for the data header.
    put32(bytes, static_cast<std::uint32_t>(50 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 18);
    put16(bytes, 3);  // IEEE float
    put16(bytes, ch);
    put32(bytes, rate);
    put32(bytes, rate * ch * 4);
    put16(bytes, ch * 4);
    put16(bytes, 32);
    put16(bytes, 0);
    putTag(bytes, "fact");
    put32(bytes, 4);
    // Frames, not samples: 960 stereo samples are 480.
    put32(bytes, static_cast<std::uint32_t>(interleaved.size() / ch));
    putTag(bytes, "data");
    put32(bytes, static_cast<std::uint32_t>(dataBytes));
    for (float f : interleaved) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof f);
        std::memcpy(&bits, &f, 4);
        put32(bytes, bits);
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot create " + path.string();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the check below.
    file.close();
    if (!file) return "cannot write " + path.string() + " (disk full?)";
    return {};
}

}  // namespace saturate::tools
