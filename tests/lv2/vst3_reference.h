// The VST 3 module, loaded as a host loads it, rendering what the LV2 tests compare with: the
// parameter values handed over exactly (the saved block for all eighteen, then a block without
// samples carrying the automatable ones as doubles), processed in 32-bit blocks of a given size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "params/parameters.h"
#include "tests/lv2/lv2_host.h"

namespace saturate::test {

// A parameter point: value reaches the processor at frame `at` of the whole rendering.
struct PointAt {
    std::int64_t at;
    Param param;
    double value;
};

// Renders input through a new processor prepared with `values`; mono uses channel 0 and gives the
// output in both channels. Points are sent in the block that holds their frame.
Frames vst3Render(const Frames& input, const ParamSet& values, bool stereo, std::int32_t block,
                  const std::vector<PointAt>& points = {});

// The meter response of a processor that rendered input with values (levels as the response's
// doubles, the scope bytes and the route word), for comparison with the LV2 meter message.
struct Vst3Meter {
    std::array<double, 4> levels{};
    std::vector<std::uint8_t> scope;
    std::int64_t route = 0;
};
Vst3Meter vst3MeterAfter(const Frames& input, const ParamSet& values, bool stereo, std::int32_t block);

// What a host learns of each parameter from the VST 3 controller: its title, steps and flags, and
// the plain values normalizedParamToPlain gives for 0, 1 and the default.
struct Vst3Parameter {
    std::u16string title, units;
    std::int32_t steps = 0, flags = 0;
    double plainAt0 = 0.0, plainAt1 = 0.0, plainDefault = 0.0;
};
std::vector<Vst3Parameter> vst3Parameters();
// The text the controller gives a host for a value.
std::u16string vst3ValueText(Param param, double normalized);
// The name of the module's processor class, as hosts list it.
std::string vst3PluginName();

}  // namespace saturate::test
