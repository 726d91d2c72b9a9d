// Which preset is loaded, told by the title the edit session keeps (and the host saves): a factory
// preset's name, or a user preset file's whole name. Where the browser lists that preset.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace saturate {

struct PresetPlace {
    bool userPage = false;
    int pageIndex = 0;  // of the User page
    int row = 0;        // on that page
};

// The title a user preset file gives when it is loaded: its whole name (the file's stem), as the
// host's saved state keeps it, so the same file is found again after the project is reopened.
std::u16string userPresetTitle(const std::filesystem::path& file);

// A factory preset by its name; else the user preset file whose title it is; else, for a title an
// older version gave a user preset (its name cut to 26 characters and "…"), the one file whose name
// cuts to it. None for "Presets" (no preset), a title that names no listed preset, or a cut title
// that fits more than one file.
std::optional<PresetPlace> loadedPresetPlace(std::u16string_view title,
                                             const std::vector<std::filesystem::path>& userFiles) noexcept;

}  // namespace saturate
