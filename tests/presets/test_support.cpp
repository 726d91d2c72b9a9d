/*
 * Gives the preset tests temporary folders, raw file access, hand-built preset bytes and temporary
 * changes to environment variables. TempFolder and ScopedEnvironment make their change in the
 * constructor and undo it in the destructor, so the object's scope bounds it. The byte helpers
 * throw when a file cannot be opened or written, which stops a test before it compares wrong data.
 */
#include "test_support.h"

#include "platform/files.h"
#include "presets/user_preset_file.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace saturate::test {
namespace {

void setVariable(const std::string& name, const std::optional<std::string>& value) {
#if defined(_WIN32)
    // An empty value removes the variable, for the C runtime and the process environment alike.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

}  // namespace

TempFolder::TempFolder() {
    std::random_device entropy;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "vantorix-presets-" + std::to_string(platform::processId()) + "-" +
                                 std::to_string(entropy()) + std::to_string(entropy());
        // create_directory returns false for an existing folder, so root is only ever a folder
        // made here, and the destructor deletes no other.
        if (fs::create_directory(base / name)) {
            root = base / name;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out errors that buffering would delay until the destructor, where they
    // go unnoticed.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::vector<fs::path> namesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so tests can compare whole lists only after sorting.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> temporaryNamesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& name : namesIn(folder))
        if (name.string().find(".tmp-") != std::string::npos) names.push_back(name);
    return names;
}

std::vector<std::uint8_t> presetBytes(char version, std::span<const float> values) {
    std::vector<std::uint8_t> bytes{'V', 'S', 'P', 'S', 'E', 'T', '0', static_cast<std::uint8_t>(version)};
    for (const float value : values) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        // Low byte first: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

ScopedEnvironment::ScopedEnvironment(const char* variable, std::optional<std::string> value)
    : name(variable) {
    // Copies the old value before the change, which may invalidate the pointer. An unset variable
    // leaves `previous` empty, and the destructor then removes it again.
    if (const char* old = std::getenv(variable)) previous = old;
    setVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() { setVariable(name, previous); }

std::vector<std::uint8_t> bytesOf(const ParamSet& values) {
    const auto bytes = encodeUserPreset(values);
    return {bytes.begin(), bytes.end()};
}

}  // namespace saturate::test
