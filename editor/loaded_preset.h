// Where the browser lists the loaded preset, found by the title the loaded preset gave the editor.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace saturate {

struct PresetPlace {
    bool userPage = false;
    int pageIndex = 0;  // of the User page
    int row = 0;        // on that page
};

// A factory preset by its name, else a user preset file by the title its loading gives; none when
// the title names neither (an edit history step, a fresh instance).
std::optional<PresetPlace> loadedPresetPlace(std::u16string_view title,
                                             const std::vector<std::filesystem::path>& userFiles);

}  // namespace saturate
