#include "editor/loaded_preset.h"

#include "controller/factory_presets.h"
#include "editor/input.h"

namespace saturate {

namespace {
constexpr int pageSize = 18;
constexpr std::size_t titleLimit = 26;  // a user preset's title is its file name cut to this
}  // namespace

std::optional<PresetPlace> loadedPresetPlace(std::u16string_view title,
                                             const std::vector<std::filesystem::path>& userFiles) {
    for (std::size_t i = 0; i < factoryPresets.size(); ++i)
        if (factoryPresets[i].name == title) return PresetPlace{false, 0, static_cast<int>(i)};
    try {
        for (std::size_t i = 0; i < userFiles.size(); ++i)
            if (displayPresetName(userFiles[i], titleLimit) == title)
                return PresetPlace{true, static_cast<int>(i / pageSize), static_cast<int>(i % pageSize)};
    } catch (...) {}
    return std::nullopt;
}

}  // namespace saturate
