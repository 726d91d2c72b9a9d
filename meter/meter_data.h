// The meter data an editor draws, as its door last received it from the audio side: the four peak
// levels, the trace snapshot and the route word of the block they were measured in. Plain data;
// how it travels (VST 3 messages, LV2 atoms) is the door's.
#pragma once

#include <array>
#include <cstdint>

#include "meter/scope_block.h"

namespace saturate {

struct MeterData {
    std::int64_t meterSerial = -1;       // the audio side's meter serial of these levels; -1 before any
    std::uint64_t route = 0;             // the route word (meter/meter_word.h); 0 when none came
    std::array<float, 4> meterLevels{};  // input, output, difference, overload; each 0..4
    ScopeBlock scopeBlock{};             // the all-zero block when none came
    std::uint64_t meterArrival = 0;      // the editor's ms tick when it arrived; 0 for none
};

}  // namespace saturate
