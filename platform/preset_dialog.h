// The system's file dialog for saving or importing one user preset file. The editor starts it and
// hears the answer later, on the UI thread: on Windows at once (the common dialogs are modal and run
// their own message loop), on Linux when the dialog program (zenity, else kdialog) has finished,
// through the host's event loop. Nothing here blocks the UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/editor_window.h"

namespace saturate::platform {

inline constexpr std::u8string_view savePresetTitle = u8"Save VANTORIX User Preset";
inline constexpr std::u8string_view importPresetTitle = u8"Import VANTORIX User Preset";
inline constexpr std::u8string_view defaultPresetName = u8"My Vantorix Preset.vantorixpreset";

struct PresetDialogRequest {
    bool save = false;
    // The folder the dialog starts in; none when empty.
    std::filesystem::path folder;
    // Windows: any window of the editor's window tree; the dialog belongs to its top-level window.
    std::uintptr_t owner = 0;
};

enum class DialogOutcome {
    chosen,     // the user chose a file
    cancelled,  // the user closed the dialog without a choice
    refused     // no dialog could be shown, or it failed
};

class PresetDialogClient {
public:
    // `file` is the chosen file, empty unless the outcome is `chosen`.
    virtual void presetDialogDone(DialogOutcome outcome, const std::filesystem::path& file) = 0;

protected:
    ~PresetDialogClient() = default;
};

// A dialog that may still be open. Destroying it closes the dialog and drops its answer: the client
// hears nothing afterwards.
class PresetDialog {
public:
    virtual ~PresetDialog() = default;
    // False once the client has had the answer.
    virtual bool open() const noexcept = 0;
};

// Starts a dialog. When the answer is known at once (a modal dialog, or a dialog that cannot start)
// the client has it before this returns and the result is null; otherwise the answer arrives
// through `loop`, which must outlive the dialog. Never throws.
std::unique_ptr<PresetDialog> openPresetDialog(const PresetDialogRequest& request, PresetDialogClient& client,
                                               EventLoop* loop) noexcept;

}  // namespace saturate::platform
