// Edit gestures (start / edit / end) forwarded to the host's component handler, and the undo
// history on top of them. An undo or redo runs only while none of the parameters it moves was
// changed from outside since the edit was recorded.
#include "vst3/controller/controller.h"

namespace saturate {

using namespace vst;

namespace {

ParamID idOf(int param) noexcept { return paramIdBase + static_cast<ParamID>(param); }

}  // namespace

// Opens a gesture: beginEdit to the host, then the gesture fields. False when the host refused;
// a state replaced during the call closes the gesture again unrecorded. Read-only parameters take no
// gestures: the processor would not follow them (so presets and undo also leave them alone).
bool Controller::start(int param) noexcept {
    if (gestureParam >= 0 || inHostCall || !hostWritable(param)) return false;
    const double v = values[param];
    const HostCall call = componentHandler
                              ? guarded([&](IComponentHandler& h) { return h.beginEdit(idOf(param)); })
                              : HostCall{true, false};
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

bool Controller::edit(int param, double value) noexcept {
    if (gestureParam < 0 || param != gestureParam || inHostCall) return false;
    const double v = normal(value);
    if (componentHandler) {
        const HostCall call = guarded([&](IComponentHandler& h) { return h.performEdit(idOf(param), v); });
        if (!call.ok || call.replaced) {
            gestureTainted = true;
            return false;
        }
    }
    values[param] = v;
    gestureLast = v;
    if (!choosingProgram) programSent[param] = false;
    return true;
}

bool Controller::end(int param) noexcept {
    if (gestureParam < 0 || param != gestureParam || inHostCall) return false;
    if (componentHandler) {
        const HostCall call = guarded([&](IComponentHandler& h) { return h.endEdit(idOf(param)); });
        if (!call.ok || gestureTainted || call.replaced) {
            gestureParam = -1;
            return false;
        }
    } else if (gestureTainted) {
        gestureParam = -1;
        return false;
    }
    if (!(gestureLast == values[param])) {  // something else set the value meanwhile
        gestureParam = -1;
        return false;
    }
    gestureParam = -1;
    if (batchActive) return true;  // the batch records itself as a whole
    ParamSet before = values;
    before[param] = gestureStart;
    record(before, values);
    return true;
}

void Controller::record(const ParamSet& before, const ParamSet& after) noexcept {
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

const HistoryEntry* Controller::historyTarget(bool redo) const noexcept {
    if (gestureParam >= 0 || batchActive || inHostCall) return nullptr;
    if (redo ? historyPosition == historyCount : historyPosition == 0) return nullptr;
    const int slot = historyBase + historyPosition - (redo ? 0 : 1);
    return &history[slot % historyCapacity];
}

// Every parameter the entry moves still holds the value it left there and was not changed from outside.
bool Controller::historySafe(const HistoryEntry& entry, const ParamSet& expected) const noexcept {
    for (int i = 0; i < paramCount; ++i)
        if (entry.changed(i) && (!(values[i] == expected[i]) || changeSerials[i] != entry.serials[i]))
            return false;
    return true;
}

bool Controller::canApplyHistory(bool redo) const noexcept {
    const HistoryEntry* entry = historyTarget(redo);
    return entry && historySafe(*entry, redo ? entry->before : entry->after);
}

bool Controller::applyHistory(bool redo) noexcept {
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
        if (!(values[i] == expected[i]) || changeSerials[i] != entry.serials[i] || gestureParam >= 0 ||
            inHostCall)
            return rollBack(entry, expected, wanted, i);

        if (componentHandler) {
            const HostCall call = guarded([&](IComponentHandler& h) { return h.beginEdit(idOf(i)); });
            if (!call.ok) return fail(i);
            gestureParam = i;
            gestureStart = gestureLast = values[i];
            if (call.replaced) {
                gestureTainted = true;
                end(i);
                return stop();
            }
        } else {
            gestureParam = i;
            gestureStart = gestureLast = values[i];
        }
        gestureTainted = false;

        const double v = normal(wanted[i]);
        if (componentHandler) {
            const HostCall call = guarded([&](IComponentHandler& h) { return h.performEdit(idOf(i), v); });
            if (!call.ok || call.replaced) {
                gestureTainted = true;
                end(i);
                return fail(i);
            }
        }
        values[i] = v;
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
bool Controller::rollBack(const HistoryEntry& entry, const ParamSet& expected, const ParamSet& target,
                          int from) noexcept {
    const std::uint64_t s0 = stateSerial;
    for (int j = from; j >= 0 && stateSerial == s0; --j) {
        if (!entry.changed(j) || !(values[j] == target[j]) || changeSerials[j] != entry.serials[j]) continue;
        if (start(j)) {
            edit(j, expected[j]);
            end(j);
        }
    }
    batchActive = false;
    return false;
}

}  // namespace saturate
