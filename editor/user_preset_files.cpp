#include "editor/user_preset_files.h"

#include "editor/loaded_preset.h"
#include "presets/user_preset_file.h"
#include "presets/user_preset_library.h"

namespace saturate {

std::vector<std::filesystem::path> userPresetLibraryFiles() noexcept {
    try {
        return listedUserPresets(userPresetDirectory());
    } catch (...) { return {}; }
}

std::optional<ReadPreset> readUserPreset(const std::filesystem::path& file,
                                         const ParamSet& current) noexcept {
    try {
        ReadPreset read{current, {}};
        if (!loadUserPreset(file, read.values)) return std::nullopt;
        read.title = userPresetTitle(file);
        return read;
    } catch (...) { return std::nullopt; }
}

namespace {

// The file added to the library, when there is one, and the title the preset goes by.
void addToLibrary(const std::filesystem::path& file, const std::filesystem::path& directory,
                  UserPresetFileOutcome& outcome, std::u16string_view added, std::u16string_view fileOnly) {
    const std::filesystem::path copy = directory.empty()
                                           ? std::filesystem::path{}
                                           : importUserPreset(file, directory, outcome.preset.values);
    outcome.preset.title = userPresetTitle(copy.empty() ? file : copy);
    outcome.done = true;
    outcome.note = copy.empty() ? fileOnly : added;
}

}  // namespace

UserPresetFileOutcome saveUserPresetFile(const std::filesystem::path& file,
                                         const std::filesystem::path& directory,
                                         const ParamSet& values) noexcept {
    UserPresetFileOutcome outcome{false, {values, {}}, u"Could not save user preset"};
    try {
        if (!saveUserPreset(file, values, true)) return outcome;
        addToLibrary(file, directory, outcome, u"Saved to User presets", u"Saved to file only");
    } catch (...) { return {false, {values, {}}, u"Could not save user preset"}; }
    return outcome;
}

UserPresetFileOutcome importUserPresetFile(const std::filesystem::path& file,
                                           const std::filesystem::path& directory,
                                           const ParamSet& current) noexcept {
    UserPresetFileOutcome outcome{false, {current, {}}, u"Not a valid VANTORIX preset"};
    try {
        if (!loadUserPreset(file, outcome.preset.values)) return outcome;
        addToLibrary(file, directory, outcome, u"Added to User presets",
                     u"Loaded, but could not add to User");
    } catch (...) { return {false, {current, {}}, u"Could not load user preset"}; }
    return outcome;
}

}  // namespace saturate
