// The user preset library: one per-user folder of preset files that the preset browser lists.
// Nothing here creates the folder; the caller does so before saving or importing.
#pragma once

#include "params/parameters.h"

#include <filesystem>
#include <vector>

namespace saturate {

// The library folder, <per-user data folder>/DUNVESK/VANTORIX/Presets, or the empty path when the
// per-user data folder cannot be determined (see platform::userPresetRoot).
std::filesystem::path userPresetDirectory();

// The library entries of `directory` (not its subfolders): ordinary files, not links or folders,
// whose extension is ".vantorixpreset" in any case and which load as presets. Sorted by file name,
// ordinal and ignoring case; names equal but for case are ordered by their exact code units.
// A missing or unreadable folder gives an empty list; an error part-way keeps what was found.
std::vector<std::filesystem::path> listedUserPresets(const std::filesystem::path& directory);

// Writes `values` into `directory` as a preset named after `source`: "<stem>.vantorixpreset",
// else "<stem> (2).vantorixpreset" up to " (99)", never replacing anything. When `source` already
// is a library entry of `directory`, nothing is written and its path is returned. Returns the
// library file, or the empty path when every name is taken or a save fails for another reason.
std::filesystem::path importUserPreset(const std::filesystem::path& source,
                                       const std::filesystem::path& directory, const ParamSet& values);

}  // namespace saturate
