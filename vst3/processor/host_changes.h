// The host's parameter queues as the audio core reads them (audio/param_points.h).
#pragma once

#include "params/parameters.h"
#include "vst3/vst/interfaces.h"

namespace saturate {

struct HostQueue {
    vst::IParamValueQueue* queue = nullptr;

    // Empty for a null queue and for an ID that paramOf does not map.
    std::optional<Param> param() const noexcept {
        return queue ? paramOf(queue->getParameterId()) : std::nullopt;
    }
    vst::int32 pointCount() const noexcept { return queue ? queue->getPointCount() : 0; }
    // Needs a non-null queue; a loop bounded by pointCount() meets this, as a null queue has no
    // points.
    bool point(vst::int32 i, vst::int32& offset, double& value) const noexcept {
        return queue->getPoint(i, offset, value) == vst::kResultOk;
    }
};

struct HostChanges {
    vst::IParameterChanges* changes = nullptr;

    vst::int32 queueCount() const noexcept { return changes ? changes->getParameterCount() : 0; }
    // Needs non-null changes, which a q below queueCount() implies. The result may wrap a null
    // queue.
    HostQueue queue(vst::int32 q) const noexcept { return {changes->getParameterData(q)}; }
};

}  // namespace saturate
