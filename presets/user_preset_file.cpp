#include "presets/user_preset_file.h"

#include "params/state_codec.h"
#include "platform/files.h"

#include <algorithm>
#include <limits>
#include <string>
#include <system_error>

namespace saturate {
namespace {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "preset files hold IEEE singles");
static_assert(userPresetFileSize == userPresetMagic.size() + 4 * paramCount);

constexpr std::size_t headerSize = 8;
constexpr std::size_t prefixSize = 7;  // "VSPSET0"; the eighth byte is the version digit
// Values carried by versions "1".."4".
constexpr std::array<std::size_t, 4> versionCounts{8, 11, 14, 18};
constexpr std::uint8_t currentVersion = '4';

// A preset never carries the host-facing switches that must not jump when a preset is applied.
bool keptFromCaller(Param param) noexcept { return param == bypass || param == oversampling; }

}  // namespace

std::array<std::uint8_t, userPresetFileSize> encodeUserPreset(const ParamSet& values) noexcept {
    std::array<std::uint8_t, userPresetFileSize> bytes{};
    std::copy(userPresetMagic.begin(), userPresetMagic.end(), bytes.begin());
    for (const Param p : allParams)
        encodeValue(keptFromCaller(p) ? 0.0 : normal(values[p]), bytes.data() + headerSize + 4 * slot(p));
    return bytes;
}

bool decodeUserPreset(std::span<const std::uint8_t> bytes, ParamSet& values) noexcept {
    if (bytes.size() < headerSize) return false;
    if (!std::equal(userPresetMagic.begin(), userPresetMagic.begin() + prefixSize, bytes.begin()))
        return false;
    const std::uint8_t version = bytes[prefixSize];
    if (version < '1' || version > currentVersion) return false;
    const std::size_t n = versionCounts[version - '1'];
    if (bytes.size() != headerSize + 4 * n) return false;

    ParamSet working = defaults;
    if (!decodeValues(bytes.subspan(headerSize), working)) return false;
    if (version != currentVersion) upgradeCuts(working);
    working[bypass] = values[bypass];
    working[oversampling] = values[oversampling];
    values = working;
    return true;
}

bool loadUserPreset(const std::filesystem::path& path, ParamSet& values) noexcept {
    // One byte more than the largest file, to tell a complete file from a longer one.
    std::array<std::uint8_t, userPresetFileSize + 1> buffer{};
    const auto count = platform::readFileStart(path, buffer);
    if (!count || *count > userPresetFileSize) return false;
    return decodeUserPreset(std::span(buffer.data(), *count), values);
}

bool saveUserPreset(const std::filesystem::path& path, const ParamSet& values, bool replace) {
    // Without a file name the temporary name would not lie beside the target.
    const std::filesystem::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return false;

    // A name that is taken fails at once instead of after writing and flushing a temporary file
    // (an import may try 99 names). The final move still refuses atomically if the name is taken
    // in between.
    if (!replace) {
        std::error_code error;
        const auto type = std::filesystem::symlink_status(path, error).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none)
            return false;
    }

    // Same folder as the target, so that the final move is a rename within one file system.
    std::filesystem::path temporary = path;
    temporary +=
        ".tmp-" + std::to_string(platform::processId()) + "-" + std::to_string(platform::tickCountMs());
    const auto bytes = encodeUserPreset(values);

    // Nothing below allocates: once the temporary exists, every path out removes it.
    platform::OutputFile file = platform::createNewFile(temporary);
    if (!file) return false;
    const bool stored = platform::writeAll(file, bytes) && platform::flushFile(file);
    const bool closed = platform::closeFile(file);
    if (!stored || !closed || !platform::moveFile(temporary, path, replace)) {
        platform::removeFile(temporary);
        return false;
    }
    return true;
}

}  // namespace saturate
