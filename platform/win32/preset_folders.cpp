/*
 * Lists where VST3 presets of one company and plug-in belong by joining the same relative path to
 * each known folder Windows can name, per-user places before the shared one; the joined folders
 * are neither checked nor created.
 */
#include "platform/preset_folders.h"

#include <windows.h>

// Known folders need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <utility>

namespace saturate::platform {

std::vector<HostPresetFolder> hostPresetFolders(std::u16string_view company, std::u16string_view plugin) {
    const std::filesystem::path below = std::filesystem::path(L"VST3 Presets") /
                                        std::filesystem::path(std::u16string(company)) /
                                        std::filesystem::path(std::u16string(plugin));
    std::vector<HostPresetFolder> folders;
    const std::pair<const KNOWNFOLDERID*, bool> known[] = {
        {&FOLDERID_Documents, true}, {&FOLDERID_RoamingAppData, true}, {&FOLDERID_ProgramData, false}};
    for (const auto& [id, user] : known) {
        PWSTR text = nullptr;
        if (SHGetKnownFolderPath(*id, 0, nullptr, &text) == S_OK && text)
            folders.push_back({std::filesystem::path(std::wstring(text)) / below, user});
        // The buffer must be freed even when the lookup fails; freeing null does nothing, so a
        // failed folder is simply skipped.
        CoTaskMemFree(text);
    }
    return folders;
}

}  // namespace saturate::platform
