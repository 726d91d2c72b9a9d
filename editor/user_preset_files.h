// The file side of the editor's user presets: the library's listing, a preset read from a row of it,
// and the save and import the user chose a file for. No editor state and no model: each answer says
// what happened, with the status note the browser shows for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/parameters.h"

namespace saturate {

// The user preset library's files in listing order; empty when there is no library or it cannot be
// read.
std::vector<std::filesystem::path> userPresetLibraryFiles() noexcept;

// A preset read from a file: its values over the current ones (a file keeps Bypass and
// Oversampling as they are) and its title.
struct ReadPreset {
    ParamSet values{};
    std::u16string title;
};
// None when the file is missing, unreadable or not a valid preset.
std::optional<ReadPreset> readUserPreset(const std::filesystem::path& file, const ParamSet& current) noexcept;

// What a save or an import came to. `done`: the file was written (save) or read (import); then
// `preset` is what it holds under the title it goes by (the library copy's, when one was added).
// `note` says what happened either way.
struct UserPresetFileOutcome {
    bool done = false;
    ReadPreset preset;
    std::u16string_view note;
};
// The current values written to `file`, then added to the library `directory` (none when empty).
UserPresetFileOutcome saveUserPresetFile(const std::filesystem::path& file,
                                         const std::filesystem::path& directory,
                                         const ParamSet& values) noexcept;
// `file` read over the current values, then added to the library `directory` (none when empty).
UserPresetFileOutcome importUserPresetFile(const std::filesystem::path& file,
                                           const std::filesystem::path& directory,
                                           const ParamSet& current) noexcept;

}  // namespace saturate
