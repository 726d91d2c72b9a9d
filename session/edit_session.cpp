#include "session/edit_session.h"

#include <cmath>

namespace saturate {

namespace {

// The preset's values as they are sent, and whether parameter i is one a preset may change.
double presetValue(const ParamSet& preset, int i) noexcept { return normal(preset[i]); }
bool presetChanges(int i) noexcept { return i != bypass && i != oversampling && hostWritable(i); }

}  // namespace

// ---- gestures -------------------------------------------------------------------------------------

// Opens a gesture: beginEdit to the host, then the gesture fields. False when the host refused;
// a state replaced during the call closes the gesture again unrecorded. Read-only parameters take no
// gestures: the processor would not follow them (so presets and undo also leave them alone).
bool EditSession::start(int param) noexcept {
    if (gestureParam >= 0 || hostCalling || !hostWritable(param)) return false;
    const double v = current[param];
    const HostCall call = gestureCall([&](EditHost& h) { return h.beginEdit(param); });
    if (!call.ok) return false;
    gestureParam = param;
    gestureStart = gestureLast = v;
    gestureTainted = call.replaced;
    if (call.replaced) {
        end(param);
        return false;
    }
    return true;
}

bool EditSession::edit(int param, double value) noexcept {
    if (gestureParam < 0 || param != gestureParam || hostCalling) return false;
    const double v = normal(value);
    if (editHost) {
        const HostCall call = hostCall([&] { return editHost->performEdit(param, v); });
        if (!call.ok || call.replaced) {
            gestureTainted = true;
            return false;
        }
    }
    current[param] = v;
    gestureLast = v;
    if (told) told->valueEdited(param);
    return true;
}

bool EditSession::end(int param) noexcept {
    if (gestureParam < 0 || param != gestureParam || hostCalling) return false;
    if (editHost) {
        const HostCall call = hostCall([&] { return editHost->endEdit(param); });
        if (!call.ok || gestureTainted || call.replaced) {
            gestureParam = -1;
            return false;
        }
    } else if (gestureTainted) {
        gestureParam = -1;
        return false;
    }
    if (!(gestureLast == current[param])) {  // something else set the value meanwhile
        gestureParam = -1;
        return false;
    }
    gestureParam = -1;
    if (batchActive) return true;  // the batch records itself as a whole
    ParamSet before = current;
    before[param] = gestureStart;
    record(before, current);
    return true;
}

void EditSession::closeGesture() noexcept {
    if (gestureParam >= 0) end(gestureParam);
}

// ---- history --------------------------------------------------------------------------------------

void EditSession::record(const ParamSet& before, const ParamSet& after) noexcept {
    bool differs = false;
    for (int i = 0; i < paramCount; ++i) differs = differs || !(before[i] == after[i]);
    if (!differs) return;
    int n = historyPosition + 1;
    if (historyPosition == historyCapacity) {
        historyBase = (historyBase + 1) % historyCapacity;
        n = historyCapacity;
    }
    HistoryEntry& entry = history[(historyBase + n - 1) % historyCapacity];
    entry.before = before;
    entry.after = after;
    entry.serials = changeSerials;
    historyCount = historyPosition = n;
}

const HistoryEntry* EditSession::historyTarget(bool redo) const noexcept {
    if (!idle()) return nullptr;
    if (redo ? historyPosition == historyCount : historyPosition == 0) return nullptr;
    const int slot = historyBase + historyPosition - (redo ? 0 : 1);
    return &history[slot % historyCapacity];
}

// Every parameter the entry moves still holds the value it left there and was not changed from outside.
bool EditSession::historySafe(const HistoryEntry& entry, const ParamSet& expected) const noexcept {
    for (int i = 0; i < paramCount; ++i)
        if (entry.changed(i) && (!(current[i] == expected[i]) || changeSerials[i] != entry.serials[i]))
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
    auto fail = [&](int i) { return stateSerial == s0 ? rollBack(entry, expected, wanted, i) : stop(); };

    for (int i = 0; i < paramCount; ++i) {
        if (!entry.changed(i)) continue;
        if (stateSerial != s0) return stop();
        if (!(current[i] == expected[i]) || changeSerials[i] != entry.serials[i] || gestureParam >= 0 ||
            hostCalling)
            return rollBack(entry, expected, wanted, i);

        if (editHost) {
            const HostCall call = hostCall([&] { return editHost->beginEdit(i); });
            if (!call.ok) return fail(i);
            gestureParam = i;
            gestureStart = gestureLast = current[i];
            if (call.replaced) {
                gestureTainted = true;
                end(i);
                return stop();
            }
        } else {
            gestureParam = i;
            gestureStart = gestureLast = current[i];
        }
        gestureTainted = false;

        const double v = normal(wanted[i]);
        if (editHost) {
            const HostCall call = hostCall([&] { return editHost->performEdit(i, v); });
            if (!call.ok || call.replaced) {
                gestureTainted = true;
                end(i);
                return fail(i);
            }
        }
        current[i] = v;
        gestureLast = v;
        if (!end(i)) return fail(i);
    }
    batchActive = false;
    if (stateSerial != s0) return false;
    historyPosition += redo ? 1 : -1;
    return true;
}

// Moves back, by full gestures, every parameter up to `from` that already reached the target and
// was not touched from outside; the batch stays open so nothing is recorded. Stops at once if the
// state is replaced.
bool EditSession::rollBack(const HistoryEntry& entry, const ParamSet& expected, const ParamSet& target,
                           int from) noexcept {
    const std::uint64_t s0 = stateSerial;
    for (int j = from; j >= 0 && stateSerial == s0; --j) {
        if (!entry.changed(j) || !(current[j] == target[j]) || changeSerials[j] != entry.serials[j]) continue;
        if (start(j)) {
            edit(j, expected[j]);
            end(j);
        }
    }
    batchActive = false;
    return false;
}

// ---- presets --------------------------------------------------------------------------------------

EditSession::PresetOutcome EditSession::applyPreset(const ParamSet& preset) noexcept {
    PresetOutcome outcome;
    for (int i = 0; i < paramCount; ++i)
        if (presetChanges(i) && std::abs(presetValue(preset, i) - current[i]) >= 1e-7) ++outcome.wanted;
    if (!idle()) return outcome;
    ParamSet before = current, after = current;
    std::array<bool, paramCount> sent{};

    batchActive = true;
    const bool grouped = editHost && hostCall([&] { return editHost->beginGroup(); }).ok;

    const std::uint64_t s0 = stateSerial;
    for (int i = 0; i < paramCount && stateSerial == s0; ++i) {
        const double v = presetValue(preset, i);
        if (!presetChanges(i)) continue;  // a preset never switches Bypass or Oversampling
        if (std::abs(v - current[i]) < 1e-7) continue;
        if (!start(i)) continue;
        const double startValue = gestureStart;
        const bool edited = edit(i, v);
        if (end(i) && edited) {
            before[i] = startValue;
            after[i] = v;
            sent[i] = true;
        }
    }

    if (grouped) hostCall([&] { return editHost->endGroup(); });
    batchActive = false;
    for (int i = 0; i < paramCount; ++i)
        if (sent[i] && current[i] == after[i]) ++outcome.applied;
    if (stateSerial != s0) return outcome;
    for (int i = 0; i < paramCount; ++i)
        if (!(current[i] == after[i])) after[i] = before[i];  // did not end at the preset's value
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

bool EditSession::hostValue(int param, double value) noexcept {
    if (!hostWritable(param) || !std::isfinite(value)) return false;
    const double v = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    bool outside = false;
    if (!hostCalling && !(v == current[param])) {
        ++changeSerials[param];
        if (param == gestureParam) gestureTainted = true;
        outside = true;
    }
    current[param] = v;
    return outside;
}

void EditSession::restore(const ParamSet& values) noexcept {
    current = values;
    clearHistory();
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

void EditSession::forget() noexcept {
    ++stateSerial;
    clearHistory();
    gestureTainted = true;
}

}  // namespace saturate
