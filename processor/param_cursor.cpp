/*
 * Steps forward through a host queue in two ways, each begun afresh by its start call. ParamCursor
 * hands out raw points one by one and drops its queue after the last. OutputRamp holds the point
 * last passed and the next usable one, and works out the values between them.
 */
#include "processor/param_cursor.h"

#include <algorithm>
#include <cmath>

namespace saturate {

using namespace vst;

bool ParamCursor::start(IParamValueQueue* q) noexcept {
    queue = q;
    nextIndex = 0;
    return advance();
}

bool ParamCursor::advance() noexcept {
    if (!queue) return false;
    const int32 count = queue->getPointCount();
    while (nextIndex < count) {
        const int32 i = nextIndex++;
        if (queue->getPoint(i, pointOffset, pointValue) == kResultOk) return true;
    }
    queue = nullptr;
    return false;
}

bool OutputRamp::start(double startValue, IParamValueQueue* q, int32 samples) noexcept {
    queue = q;
    nextIndex = 0;
    blockSize = samples;
    previousOffset = -1;
    previousValue = startValue;
    hasNext = findNext(0);
    return hasNext;
}

bool OutputRamp::findNext(int32 minOffset) noexcept {
    const int32 count = queue ? queue->getPointCount() : 0;
    while (nextIndex < count) {
        int32 offset = 0;
        double value = 0.0;
        if (queue->getPoint(nextIndex++, offset, value) != kResultOk) continue;
        if (offset < minOffset || offset > blockSize - 1 || !std::isfinite(value)) continue;
        nextOffset = offset;
        nextValue = std::clamp(value, 0.0, 1.0);
        return true;
    }
    return false;
}

// From 0.2 at offset -1 to a point of 0.6 at offset 3, k = 0 gives t = 1/4 and 0.3; k = 3 passes
// the point and gives 0.6.
double OutputRamp::valueAt(int32 k) noexcept {
    while (hasNext) {
        if (k < nextOffset) {
            if (previousValue == nextValue) return previousValue;
            const double t =
                static_cast<double>(k - previousOffset) / static_cast<double>(nextOffset - previousOffset);
            return previousValue + (nextValue - previousValue) * t;
        }
        previousOffset = nextOffset;
        previousValue = nextValue;
        // Points behind the passed one are dropped; at an equal offset the later one wins.
        hasNext = findNext(std::max(previousOffset, 0));
    }
    return previousValue;
}

}  // namespace saturate
