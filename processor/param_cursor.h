// Walking the host's parameter queues inside one block. Points are read in queue order and any point
// that fails to read is skipped; nothing here allocates.
#pragma once

#include "vst/interfaces.h"

namespace saturate {

// The current point of one queue.
class ParamCursor {
public:
    // Moves to the queue's first readable point; false when it has none.
    bool start(vst::IParamValueQueue* queue) noexcept;
    // Moves to the next readable point; false (and inactive) when there is none.
    bool advance() noexcept;

    bool active() const noexcept { return queue != nullptr; }
    vst::int32 offset() const noexcept { return pointOffset; }
    double value() const noexcept { return pointValue; }

private:
    vst::IParamValueQueue* queue = nullptr;
    vst::int32 nextIndex = 0;
    vst::int32 pointOffset = 0;
    double pointValue = 0.0;
};

// Output moves along straight lines between its points inside the block, starting from the
// block-start value at offset -1. Points outside the block or not finite are ignored.
class OutputRamp {
public:
    // Finds the first usable point; false leaves Output unchanged for the block.
    bool start(double startValue, vst::IParamValueQueue* queue, vst::int32 blockSize) noexcept;
    // Output value at sample k; k rises by one per call.
    double valueAt(vst::int32 k) noexcept;
    // Whether a point lies ahead: until then the value changes from sample to sample.
    bool moving() const noexcept { return hasNext; }

private:
    bool findNext(vst::int32 minOffset) noexcept;

    vst::IParamValueQueue* queue = nullptr;
    vst::int32 nextIndex = 0;
    vst::int32 blockSize = 0;
    vst::int32 previousOffset = -1, nextOffset = 0;
    double previousValue = 0.0, nextValue = 0.0;
    bool hasNext = false;
};

}  // namespace saturate
