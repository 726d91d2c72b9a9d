// Applying a whole parameter set as one undoable edit, and the title of the preset shown.
#include <cmath>

#include "controller/controller.h"

namespace saturate {

using namespace vst;

void Controller::applyPreset(const ParamSet& preset) noexcept {
    if (gestureParam >= 0 || batchActive || inHostCall) return;
    ParamSet before = values, after = values;

    IPtr<IComponentHandler2> group = query<IComponentHandler2>(componentHandler.get());
    batchActive = true;
    const bool grouped =
        group && guarded(*group, [](IComponentHandler2& h) { return h.startGroupEdit(); }).ok;

    const std::uint64_t s0 = stateSerial;
    for (int i = 0; i < paramCount && stateSerial == s0; ++i) {
        const double v = normal(preset[i]);
        if (i == bypass || i == oversampling) continue;  // a preset never switches these
        if (std::abs(v - values[i]) < 1e-7) continue;
        if (!start(i)) continue;  // also skips the read-only parameters
        const double startValue = gestureStart;
        const bool sent = edit(i, v);
        if (end(i) && sent) {
            before[i] = startValue;
            after[i] = v;
        }
    }

    if (grouped) guarded(*group, [](IComponentHandler2& h) { return h.finishGroupEdit(); });
    batchActive = false;
    if (stateSerial != s0) return;
    for (int i = 0; i < paramCount; ++i)
        if (!(values[i] == after[i])) after[i] = before[i];  // did not end at the preset's value
    record(before, after);
}

void Controller::setPresetTitle(std::u16string title) noexcept {
    if (title == presetTitle) return;
    presetTitle = std::move(title);
    ++titleRevision;
}

}  // namespace saturate
