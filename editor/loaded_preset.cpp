/*
 * Finds a title's place by comparing it with names worked out afresh from the factory table and
 * the given file list, so the place follows the order of that list.
 */
#include "editor/loaded_preset.h"

#include "editor/browser.h"
#include "params/title_block.h"
#include "presets/factory_presets.h"

namespace saturate {

namespace {
constexpr int pageSize = 18;
constexpr std::size_t cutTitleLength = 26;  // what an older version cut a user preset's title to

PresetPlace userPlace(std::size_t index) {
    // File 20 is row 2 of page 1, both counted from 0.
    return {true, static_cast<int>(index / pageSize), static_cast<int>(index % pageSize)};
}
}  // namespace

std::u16string userPresetTitle(const std::filesystem::path& file) {
    // The name goes through the title block and back, so it compares equal to a title that was
    // stored that way.
    const std::u16string name = file.stem().u16string();
    std::u16string kept;
    return decodeTitleBlock(encodeTitleBlock(name), kept) ? kept : name;
}

std::optional<PresetPlace> loadedPresetPlace(std::u16string_view title,
                                             const std::vector<std::filesystem::path>& userFiles) noexcept {
    if (title == noPresetTitle) return std::nullopt;
    for (std::size_t i = 0; i < factoryPresets.size(); ++i)
        if (factoryPresets[i].name == title) return PresetPlace{false, 0, static_cast<int>(i)};
    // Building names can throw, which would end the program in a noexcept function; here it means
    // no match.
    try {
        for (std::size_t i = 0; i < userFiles.size(); ++i)
            if (userPresetTitle(userFiles[i]) == title) return userPlace(i);
        if (title.empty() || title.back() != u'\u2026') return std::nullopt;
        std::optional<PresetPlace> cut;
        for (std::size_t i = 0; i < userFiles.size(); ++i)
            if (displayPresetName(userFiles[i], cutTitleLength) == title) {
                if (cut) return std::nullopt;  // two names start alike: the cut title tells neither
                cut = userPlace(i);
            }
        return cut;
    } catch (...) { return std::nullopt; }
}

}  // namespace saturate
