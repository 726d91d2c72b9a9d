// What applying a preset achieved: how many parameters the preset would change, and how many of them
// ended at the preset's value. A host that refuses gestures leaves some or all of them out.
#pragma once

namespace saturate {

struct PresetOutcome {
    int wanted = 0;
    int applied = 0;
    bool complete() const noexcept { return applied == wanted; }
    bool nothingApplied() const noexcept { return wanted > 0 && applied == 0; }
};

}  // namespace saturate
