// Writing interleaved 32-bit float WAV files.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace saturate::tools {

// Writes interleaved samples as a 32-bit float WAV file. Returns an empty string on success,
// else what went wrong.
std::string writeWav(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
                     int sampleRate);

}  // namespace saturate::tools
