// Where hosts keep the VST 3 preset files (.vstpreset) of a plug-in, one implementation per platform.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace saturate::platform {

// A folder where hosts keep a plug-in's VST 3 preset files (.vstpreset).
struct HostPresetFolder {
    std::filesystem::path path;
    bool user;  // the current user's own folder, where new presets go; else a shared one
};

// The folders hosts scan for the presets of `plugin` by `company` (both already safe as folder
// names), in the order hosts list them. Linux: $HOME/.vst3/presets (when HOME is absolute), then
// /usr/share/vst3/presets and /usr/local/share/vst3/presets. Windows: Documents and the roaming
// application data (the user's), then ProgramData, each under "VST3 Presets". Whether the folders
// exist is not checked.
std::vector<HostPresetFolder> hostPresetFolders(std::u16string_view company, std::u16string_view plugin);

}  // namespace saturate::platform
