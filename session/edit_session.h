// The truth an editor edits, whatever the plug-in format: the eighteen values, edit gestures
// forwarded to the host, the undo history on top of them, preset application and the preset title.
// Each format's door owns one and adapts its host to EditHost; the editor reaches it through the
// door's EditorModel.
//
// Everything runs on the host's user-interface thread. The only re-entrancy is the host calling back
// into its door from inside an EditHost call: meanwhile the session starts nothing (a gesture, an
// undo, a preset), and a value the host reports is the echo of our own edit, no outside change.
// A host that replaces the whole state from inside such a call (restore, forget) stops what was
// running, and nothing of it is recorded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "params/parameters.h"
#include "params/title_block.h"
#include "session/edit_host.h"
#include "session/history_entry.h"
#include "session/preset_outcome.h"

namespace saturate {

class EditSession {
public:
    using PresetOutcome = saturate::PresetOutcome;

    // One call to the host: ok when it took the call, replaced when the whole state was replaced
    // meanwhile.
    struct HostCall {
        bool ok;
        bool replaced;
    };

    // The host edits go to, or null for none: gestures then change the values here alone.
    void setHost(EditHost* host) noexcept { editHost = host; }
    void setObserver(SessionObserver* observer) noexcept { told = observer; }

    const ParamSet& values() const noexcept { return current; }
    const std::u16string& title() const noexcept { return presetTitle; }
    // Incremented whenever the title changes.
    std::uint64_t titleRevision() const noexcept { return revision; }
    int historySize() const noexcept { return historyCount; }
    int historyCursor() const noexcept { return historyPosition; }
    bool inHostCall() const noexcept { return hostCalling; }
    // Nothing is in progress (no gesture, batch or host call): a gesture, an undo or a preset may start.
    bool idle() const noexcept { return !gestureParam && !batchActive && !hostCalling; }

    // One edit gesture on one parameter, forwarded to the host and recorded in the history when it
    // closes cleanly. Each is false when refused: by the host, by a gesture already open (or none for
    // edit and end), inside a host call, or for a read-only parameter.
    bool start(Param param) noexcept;
    bool edit(Param param, double value) noexcept;
    bool end(Param param) noexcept;
    // Ends the open gesture, if any, as end() does: its endEdit still goes to the current host.
    void closeGesture() noexcept;

    // The undo history: one entry per clean gesture or preset, at most historyCapacity. An undo or redo
    // runs only while none of the parameters it moves was changed from outside since it was recorded.
    void record(const ParamSet& before, const ParamSet& after) noexcept;
    bool applyHistory(bool redo) noexcept;
    bool canApplyHistory(bool redo) const noexcept;

    // Sends every changed parameter of a preset (not Bypass, not Oversampling) as one undoable edit.
    PresetOutcome applyPreset(const ParamSet& preset) noexcept;
    // A new title; the same title again changes nothing, not even the revision.
    void setPresetTitle(std::u16string title) noexcept;
    // applyPreset, then the title: the preset's name once all its values are in place, unchanged
    // when the host refused everything, "Presets" when only a part is in place.
    PresetOutcome applyNamedPreset(const ParamSet& preset, std::u16string_view name) noexcept;

    // A value the host reports (automation, a generic editor, its own undo, or the echo of an edit
    // we sent), clamped to 0..1. True when it counts as an outside change: not inside a host call,
    // and different from the value held. A parameter index out of range, a read-only parameter or a
    // value that is not finite changes nothing and gives false; the door refuses those itself.
    bool hostValue(Param param, double value) noexcept;
    // The whole state replaced by the host: the values (and the title), the history emptied, an open
    // gesture marked to end unrecorded, and whatever runs inside a host call stopped.
    void restore(const ParamSet& values) noexcept;
    void restore(const ParamSet& values, std::u16string title) noexcept;
    // The state is gone (the door is shut down): as restore, keeping the values and the title.
    void forget() noexcept;
    // Sends the current value of each parameter that `wanted(param)` picks (asked as the loop reaches
    // it) to the host as a gesture of its own, unrecorded: for a door whose host must hear again what a
    // restored state put in place of edits it had not yet delivered. Only with a host and nothing in
    // progress.
    template <class Wanted>
    void announce(Wanted&& wanted) noexcept {
        if (!editHost || !idle()) return;
        batchActive = true;
        for (const Param p : allParams) {
            if (!wanted(p)) continue;
            const double v = current[p];
            if (start(p)) {
                edit(p, v);
                end(p);
            }
        }
        batchActive = false;
    }

    // A call of the door's own to its host, under the same guard as the session's: the session
    // starts nothing meanwhile and takes host reports as echoes. `call` returns whether the host
    // took it.
    template <class Call>
    HostCall hostCall(Call&& call) noexcept {
        const std::uint64_t before = stateSerial;
        hostCalling = true;
        const bool ok = call();
        hostCalling = false;
        return {ok, stateSerial != before};
    }

private:
    // A gesture's host call, or success at once when there is no host.
    template <class Call>
    HostCall gestureCall(Call&& call) noexcept {
        return editHost ? hostCall([&] { return call(*editHost); }) : HostCall{true, false};
    }
    bool historySafe(const HistoryEntry& entry, const ParamSet& expected) const noexcept;
    const HistoryEntry* historyTarget(bool redo) const noexcept;
    bool rollBack(const HistoryEntry& entry, const ParamSet& expected, const ParamSet& target,
                  Param from) noexcept;
    void clearHistory() noexcept { historyBase = historyCount = historyPosition = 0; }

    ParamSet current = defaults;
    // Per parameter, how many times the host changed it from outside: an entry recorded before a
    // change is no longer safe to undo or redo.
    ChangeSerials changeSerials{};
    std::array<HistoryEntry, historyCapacity> history{};
    int historyBase = 0;
    int historyCount = 0;
    int historyPosition = 0;
    std::optional<Param> gestureParam;  // the parameter of the open gesture
    double gestureStart = 0.0;
    double gestureLast = 0.0;
    bool gestureTainted = false;  // the open gesture was disturbed and closes unrecorded
    bool batchActive = false;     // a preset, undo or redo runs: its gestures record nothing alone
    bool hostCalling = false;
    // Incremented whenever the whole state is replaced; a call to the host compares it before and after.
    std::uint64_t stateSerial = 0;
    std::u16string presetTitle{noPresetTitle};
    std::uint64_t revision = 0;
    EditHost* editHost = nullptr;
    SessionObserver* told = nullptr;
};

}  // namespace saturate
