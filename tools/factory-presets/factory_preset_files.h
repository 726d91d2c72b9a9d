// The eighteen factory presets as the ".vstpreset" files hosts list: for each, the processor's and
// the controller's saved state after the preset is applied to a new instance, and the meta info
// with the preset's exact name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace saturate {

struct PresetFile {
    std::u16string name;      // the preset's name as the editor shows it
    std::u16string fileName;  // with ".vstpreset", safe on every file system
    std::vector<std::uint8_t> bytes;
};

// Throws std::runtime_error when a state cannot be written (which no valid preset causes).
std::vector<PresetFile> factoryPresetFiles();

}  // namespace saturate
