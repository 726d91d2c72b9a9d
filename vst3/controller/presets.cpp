// Applying a whole parameter set as one undoable edit, and the title of the preset shown.
#include <array>
#include <cmath>

#include "vst3/controller/controller.h"

namespace saturate {

using namespace vst;

namespace {

// The preset's values as they are sent, and whether parameter i is one the preset may change.
double presetValue(const ParamSet& preset, int i) noexcept { return normal(preset[i]); }
bool presetChanges(int i) noexcept { return i != bypass && i != oversampling && hostWritable(i); }

}  // namespace

Controller::PresetOutcome Controller::applyPreset(const ParamSet& preset) noexcept {
    PresetOutcome outcome;
    for (int i = 0; i < paramCount; ++i)
        if (presetChanges(i) && std::abs(presetValue(preset, i) - values[i]) >= 1e-7) ++outcome.wanted;
    if (gestureParam >= 0 || batchActive || inHostCall) return outcome;
    ParamSet before = values, after = values;
    std::array<bool, paramCount> sent{};

    IPtr<IComponentHandler2> group = query<IComponentHandler2>(componentHandler.get());
    batchActive = true;
    const bool grouped =
        group && guarded(*group, [](IComponentHandler2& h) { return h.startGroupEdit(); }).ok;

    const std::uint64_t s0 = stateSerial;
    for (int i = 0; i < paramCount && stateSerial == s0; ++i) {
        const double v = presetValue(preset, i);
        if (!presetChanges(i)) continue;  // a preset never switches Bypass or Oversampling
        if (std::abs(v - values[i]) < 1e-7) continue;
        if (!start(i)) continue;
        const double startValue = gestureStart;
        const bool edited = edit(i, v);
        if (end(i) && edited) {
            before[i] = startValue;
            after[i] = v;
            sent[i] = true;
        }
    }

    if (grouped) guarded(*group, [](IComponentHandler2& h) { return h.finishGroupEdit(); });
    batchActive = false;
    for (int i = 0; i < paramCount; ++i)
        if (sent[i] && values[i] == after[i]) ++outcome.applied;
    if (stateSerial != s0) return outcome;
    for (int i = 0; i < paramCount; ++i)
        if (!(values[i] == after[i])) after[i] = before[i];  // did not end at the preset's value
    record(before, after);
    return outcome;
}

Controller::PresetOutcome Controller::applyNamedPreset(const ParamSet& preset,
                                                       std::u16string_view name) noexcept {
    const PresetOutcome outcome = applyPreset(preset);
    try {
        if (outcome.complete())
            setPresetTitle(std::u16string(name));
        else if (!outcome.nothingApplied())
            setPresetTitle(u"Presets");
    } catch (...) {
        setPresetTitle(u"Presets");  // no memory for the name: the title names no preset
    }
    return outcome;
}

}  // namespace saturate
