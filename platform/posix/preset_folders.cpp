/*
 * Joins one company/plugin tail to a per-user root taken from HOME and to two fixed shared roots,
 * without touching the disk.
 */
#include "platform/preset_folders.h"

#include "platform/files.h"

namespace saturate::platform {

std::vector<HostPresetFolder> hostPresetFolders(std::u16string_view company, std::u16string_view plugin) {
    // Must stay relative, since appending an absolute path with `/` would discard the root before
    // it.
    const std::filesystem::path below =
        std::filesystem::path(std::u16string(company)) / std::filesystem::path(std::u16string(plugin));
    std::vector<HostPresetFolder> folders;
    const auto home = environmentVariable("HOME");
    // With HOME unset, empty or relative, the list has no user entry and starts with a shared
    // folder.
    if (home && home->is_absolute()) folders.push_back({*home / ".vst3" / "presets" / below, true});
    for (const char* shared : {"/usr/share/vst3/presets", "/usr/local/share/vst3/presets"})
        folders.push_back({std::filesystem::path(shared) / below, false});
    return folders;
}

}  // namespace saturate::platform
