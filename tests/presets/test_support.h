// Helpers shared by the preset tests: a scratch folder, raw file bytes, and environment variables
// that are restored afterwards. Portable: no platform header is included here.
#pragma once

#include "params/parameters.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace saturate::test {

namespace fs = std::filesystem;

// A new, empty folder under the system's temporary folder; removed with its contents on
// destruction. Each instance has its own name, also across processes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const noexcept { return root; }
    fs::path operator/(const fs::path& name) const { return root / name; }

private:
    fs::path root;
};

std::vector<std::uint8_t> readBytes(const fs::path& file);
void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes);

// The file names in `folder` (not recursive), sorted by their native text.
std::vector<fs::path> namesIn(const fs::path& folder);

// Names in `folder` that a save uses for its temporary file.
std::vector<fs::path> temporaryNamesIn(const fs::path& folder);

// The defaults with one parameter changed.
inline ParamSet withValue(Param param, double value) {
    ParamSet values = defaults;
    values[param] = value;
    return values;
}

// The bytes the writer stores for values.
std::vector<std::uint8_t> bytesOf(const ParamSet& values);

// A preset file image: "VSPSET0", the version digit, then the given floats (little-endian).
std::vector<std::uint8_t> presetBytes(char version, std::span<const float> values);

// The normalized value that a float stored in a file reads back as.
inline double stored(double value) { return static_cast<double>(static_cast<float>(value)); }

// Sets (or, with nothing, removes) an environment variable until the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

}  // namespace saturate::test
