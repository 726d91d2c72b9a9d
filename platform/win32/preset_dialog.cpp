// The preset dialog on Windows: the common Save and Open dialogs, modal, owned by the host's
// top-level window. The answer is known when the call returns.
#include "platform/preset_dialog.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

namespace saturate::platform {

namespace {

constexpr std::size_t bufferUnits = 32768;
// Label and pattern each end in a null; the literal's own terminator adds the second null that
// closes the list.
constexpr wchar_t filter[] = L"VANTORIX user presets (*.vantorixpreset)\0*.vantorixpreset\0";
constexpr DWORD saveFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
constexpr DWORD openFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
static_assert(saveFlags == 0x8080A && openFlags == 0x81808);

std::wstring wide(std::u8string_view s) { return std::filesystem::path(s).wstring(); }

}  // namespace

// Blocks until the user answers, then reports to the client exactly once before returning null, so
// the caller must be ready for the callback during this call. The callback runs outside the try
// block, and an exception from it would end the process because of noexcept.
std::unique_ptr<PresetDialog> openPresetDialog(const PresetDialogRequest& request, PresetDialogClient& client,
                                               EventLoop*) noexcept {
    DialogOutcome outcome = DialogOutcome::refused;
    std::filesystem::path chosen;
    try {
        std::vector<wchar_t> file(bufferUnits, L'\0');
        if (request.save) {
            // The copy writes no terminator; the zero-filled buffer supplies it, so the name must
            // stay shorter than the buffer. When opening, the leading null means no suggested
            // name.
            const std::wstring name = wide(defaultPresetName);
            name.copy(file.data(), name.size());
        }
        const std::wstring title = wide(request.save ? savePresetTitle : importPresetTitle);
        const std::wstring folder = request.folder.wstring();
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        const HWND owner = reinterpret_cast<HWND>(request.owner);
        // A modal dialog disables its owner, so that must be the top-level window rather than a
        // child inside it.
        dialog.hwndOwner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
        dialog.lpstrFilter = filter;
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        // The structure only borrows these pointers: folder, title and file must outlive the
        // dialog call.
        dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        dialog.lpstrTitle = title.c_str();
        dialog.lpstrDefExt = L"vantorixpreset";
        dialog.Flags = request.save ? saveFlags : openFlags;
        const BOOL done = request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
        if (done) {
            chosen = std::filesystem::path(file.data());
            outcome = DialogOutcome::chosen;
        } else if (CommDlgExtendedError() == 0) {
            // Zero means the user cancelled or closed the dialog; any other code, such as a path
            // too long for the buffer, leaves the outcome refused.
            outcome = DialogOutcome::cancelled;
        }
    } catch (...) {
        outcome = DialogOutcome::refused;
        chosen.clear();
    }
    client.presetDialogDone(outcome, chosen);
    return nullptr;
}

}  // namespace saturate::platform
