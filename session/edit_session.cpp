/*
 * Turns edits into host gestures and keeps a ring of undo entries for them. A single edit runs
 * start, edit, end and is then recorded; presets, undo and redo send one gesture per parameter
 * with batchActive set, so that end leaves the recording to them. Since the host may call back
 * during a call, changeSerials mark values changed from outside and stateSerial marks a replaced
 * state, and both are checked before history is applied or recorded.
 */
#include "session/edit_session.h"

#include <cmath>

namespace saturate {

namespace {

// The preset's values as they are sent.
double presetValue(const ParamSet& preset, Param p) noexcept { return normal(preset[p]); }

}  // namespace

// ---- gestures -------------------------------------------------------------------------------------

// Opens a gesture: beginEdit to the host, then the gesture fields. False when the host refused;
// a state replaced during the call closes the gesture again unrecorded. Read-only parameters take no
// gestures: the processor would not follow them (so presets and undo also leave them alone).
bool EditSession::start(Param param) noexcept {
    if (gestureParam || hostCalling || !hostWritable(param)) return false;
    // Read before the host is called, because a callback during beginEdit may already change
    // current.
    const double v = current[param];
    const HostCall call = gestureCall([&](EditHost& h) { return h.beginEdit(param); });
    if (!call.ok) return false;
    gestureParam = param;
    gestureStart = gestureLast = v;
    gestureTainted = call.replaced;
    if (call.replaced) {
        // The host has accepted beginEdit, so it must still get its endEdit; the taint makes end
        // return false without recording.
        end(param);
        return false;
    }
    return true;
}

bool EditSession::edit(Param param, double value) noexcept {
    if (gestureParam != param || hostCalling) return false;
    const double v = normal(value);
    if (editHost) {
        const HostCall call = hostCall([&] { return editHost->performEdit(param, v); });
        if (!call.ok || call.replaced) {
            // One refused value taints the whole gesture: later values may still be stored, but
            // end will not record it.
            gestureTainted = true;
            return false;
        }
    }
    // Stored only after the host took it, and over anything the host wrote back during the call,
    // such as a rounded echo.
    current[param] = v;
    gestureLast = v;
    if (told) told->valueEdited(param);
    return true;
}

bool EditSession::end(Param param) noexcept {
    if (gestureParam != param || hostCalling) return false;
    if (editHost) {
        // Sent even for a tainted gesture, since the host is owed the close. Past the first check,
        // every way out clears gestureParam.
        const HostCall call = hostCall([&] { return editHost->endEdit(param); });
        if (!call.ok || gestureTainted || call.replaced) {
            gestureParam.reset();
            return false;
        }
    } else if (gestureTainted) {
        gestureParam.reset();
        return false;
    }
    if (!(gestureLast == current[param])) {  // something else set the value meanwhile
        gestureParam.reset();
        return false;
    }
    gestureParam.reset();
    if (batchActive) return true;  // the batch records itself as a whole
    // Only this parameter differs between the two sets, so undo will leave the others alone.
    ParamSet before = current;
    before[param] = gestureStart;
    record(before, current);
    return true;
}

void EditSession::closeGesture() noexcept {
    if (gestureParam) end(*gestureParam);
}

// ---- history --------------------------------------------------------------------------------------

void EditSession::record(const ParamSet& before, const ParamSet& after) noexcept {
    bool differs = false;
    for (int i = 0; i < paramCount; ++i) differs = differs || !(before[i] == after[i]);
    if (!differs) return;
    // The new entry goes right after the current position and cuts off anything undone: with 3
    // entries and one undone, the position is 2, n is 3, and the third entry is overwritten. With
    // the position at capacity, the base moves on and the oldest entry is lost.
    int n = historyPosition + 1;
    if (historyPosition == historyCapacity) {
        historyBase = (historyBase + 1) % historyCapacity;
        n = historyCapacity;
    }
    HistoryEntry& entry = history[(historyBase + n - 1) % historyCapacity];
    entry.before = before;
    entry.after = after;
    // A later outside change raises a parameter's serial, and the mismatch then blocks this entry
    // even if the value has returned.
    entry.serials = changeSerials;
    historyCount = historyPosition = n;
}

const HistoryEntry* EditSession::historyTarget(bool redo) const noexcept {
    if (!idle()) return nullptr;
    if (redo ? historyPosition == historyCount : historyPosition == 0) return nullptr;
    // With the position at 2, undo takes the second entry and redo the third.
    const int slot = historyBase + historyPosition - (redo ? 0 : 1);
    return &history[slot % historyCapacity];
}

// Every parameter the entry moves still holds the value it left there and was not changed from outside.
bool EditSession::historySafe(const HistoryEntry& entry, const ParamSet& expected) const noexcept {
    for (const Param p : allParams)
        if (entry.changed(p) && (!(current[p] == expected[p]) || changeSerials[p] != entry.serials[p]))
            return false;
    return true;
}

bool EditSession::canApplyHistory(bool redo) const noexcept {
    const HistoryEntry* entry = historyTarget(redo);
    return entry && historySafe(*entry, redo ? entry->before : entry->after);
}

bool EditSession::applyHistory(bool redo) noexcept {
    const HistoryEntry* target = historyTarget(redo);
    if (!target) return false;
    const HistoryEntry entry = *target;  // the ring may be rewritten by a state replacement
    const ParamSet& expected = redo ? entry.before : entry.after;
    const ParamSet& wanted = redo ? entry.after : entry.before;
    if (!historySafe(entry, expected)) return false;

    const std::uint64_t s0 = stateSerial;
    batchActive = true;
    auto stop = [&] {
        batchActive = false;
        return false;
    };
    // Failure part-way with the state intact moves back what already moved; otherwise just stop.
    auto fail = [&](Param p) { return stateSerial == s0 ? rollBack(entry, expected, wanted, p) : stop(); };

    for (const Param p : allParams) {
        if (!entry.changed(p)) continue;
        if (stateSerial != s0) return stop();
        // Checked again for each parameter, because host calls made for earlier ones may have
        // changed this one.
        if (!(current[p] == expected[p]) || changeSerials[p] != entry.serials[p] || gestureParam ||
            hostCalling)
            return rollBack(entry, expected, wanted, p);

        if (editHost) {
            const HostCall call = hostCall([&] { return editHost->beginEdit(p); });
            // No gesture is open here, so there is nothing to end; rollBack skips p unless it
            // already holds the target value.
            if (!call.ok) return fail(p);
            gestureParam = p;
            gestureStart = gestureLast = current[p];
            if (call.replaced) {
                gestureTainted = true;
                end(p);
                return stop();
            }
        } else {
            gestureParam = p;
            gestureStart = gestureLast = current[p];
        }
        // Clears a taint left by an earlier gesture or restore, which would make end fail.
        gestureTainted = false;

        const double v = normal(wanted[p]);
        if (editHost) {
            const HostCall call = hostCall([&] { return editHost->performEdit(p, v); });
            if (!call.ok || call.replaced) {
                gestureTainted = true;
                end(p);
                return fail(p);
            }
        }
        current[p] = v;
        gestureLast = v;
        // The value may already be in place when end fails, so rollBack begins with p itself.
        if (!end(p)) return fail(p);
    }
    batchActive = false;
    if (stateSerial != s0) return false;
    // Moves only after full success; a rolled-back attempt leaves the same entry next in line.
    historyPosition += redo ? 1 : -1;
    return true;
}

// Moves back, by full gestures, every parameter up to `from` that already reached the target and
// was not touched from outside; the batch stays open so nothing is recorded. Stops at once if the
// state is replaced.
bool EditSession::rollBack(const HistoryEntry& entry, const ParamSet& expected, const ParamSet& target,
                           Param from) noexcept {
    const std::uint64_t s0 = stateSerial;
    for (int j = static_cast<int>(from); j >= 0 && stateSerial == s0; --j) {
        const Param p = allParams[static_cast<std::size_t>(j)];
        if (!entry.changed(p) || !(current[p] == target[p]) || changeSerials[p] != entry.serials[p]) continue;
        // A refused gesture is passed over and the remaining parameters are still tried.
        if (start(p)) {
            edit(p, expected[p]);
            end(p);
        }
    }
    batchActive = false;
    return false;
}

// ---- presets --------------------------------------------------------------------------------------

EditSession::PresetOutcome EditSession::applyPreset(const ParamSet& preset) noexcept {
    PresetOutcome outcome;
    for (const Param p : allParams)
        if (presetSets(p) && std::abs(presetValue(preset, p) - current[p]) >= 1e-7) ++outcome.wanted;
    if (!idle()) return outcome;
    ParamSet before = current, after = current;
    ParamTable<bool> sent{};

    batchActive = true;
    // A refused group does not stop the preset; its gestures then reach the host ungrouped.
    const bool grouped = editHost && hostCall([&] { return editHost->beginGroup(); }).ok;

    const std::uint64_t s0 = stateSerial;
    for (const Param p : allParams) {
        if (stateSerial != s0) break;
        const double v = presetValue(preset, p);
        if (!presetSets(p)) continue;  // a preset never switches Bypass or Oversampling
        if (std::abs(v - current[p]) < 1e-7) continue;
        if (!start(p)) continue;
        // Taken from the gesture, since the value may have changed after before was copied.
        const double startValue = gestureStart;
        const bool edited = edit(p, v);
        // end comes first in the test so that the gesture is closed even when the edit failed.
        if (end(p) && edited) {
            before[p] = startValue;
            after[p] = v;
            sent[p] = true;
        }
    }

    if (grouped) hostCall([&] { return editHost->endGroup(); });
    batchActive = false;
    // Counted after the last host call, which could still have moved a value.
    for (const Param p : allParams)
        if (sent[p] && current[p] == after[p]) ++outcome.applied;
    if (stateSerial != s0) return outcome;
    // Equal before and after values keep such a parameter out of the undo entry.
    for (const Param p : allParams)
        if (!(current[p] == after[p])) after[p] = before[p];  // did not end at the preset's value
    record(before, after);
    return outcome;
}

void EditSession::setPresetTitle(std::u16string title) noexcept {
    if (title == presetTitle) return;
    presetTitle = std::move(title);
    ++revision;
    if (told) told->titleChanged();
}

EditSession::PresetOutcome EditSession::applyNamedPreset(const ParamSet& preset,
                                                         std::u16string_view name) noexcept {
    const PresetOutcome outcome = applyPreset(preset);
    try {
        // A partly applied preset gets noPresetTitle; one that changed nothing leaves the old
        // title.
        if (outcome.complete())
            setPresetTitle(std::u16string(name));
        else if (!outcome.nothingApplied())
            setPresetTitle(std::u16string(noPresetTitle));
    } catch (...) {
        setPresetTitle(std::u16string(noPresetTitle));  // no memory for the name: the title names no preset
    }
    return outcome;
}

// ---- the host's side ------------------------------------------------------------------------------

bool EditSession::hostValue(Param param, double value) noexcept {
    if (!hostWritable(param) || !std::isfinite(value)) return false;
    const double v = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    bool outside = false;
    // During a host call the value counts as the host's reply, not as an outside change, so
    // history stays usable.
    if (!hostCalling && !(v == current[param])) {
        ++changeSerials[param];
        if (gestureParam == param) gestureTainted = true;
        outside = true;
    }
    current[param] = v;
    return outside;
}

void EditSession::restore(const ParamSet& values) noexcept {
    current = values;
    clearHistory();
    // An open gesture stays open so that end can still close it with the host, but it will not be
    // recorded.
    gestureTainted = true;
    ++stateSerial;
}

void EditSession::restore(const ParamSet& values, std::u16string title) noexcept {
    current = values;
    setPresetTitle(std::move(title));
    ++stateSerial;
    clearHistory();
    gestureTainted = true;
}

// Values and title stay; running batches stop and an open gesture goes unrecorded, as after a
// restore.
void EditSession::forget() noexcept {
    ++stateSerial;
    clearHistory();
    gestureTainted = true;
}

}  // namespace saturate
