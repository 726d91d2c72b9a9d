// The ports of both plug-ins, in index order: the fifteen automatable parameters as control inputs
// (in parameter order, as hosts list them for the VST 3 module), the latency output, the message
// ports to and from the editor, then the audio ports (stereo: two in, two out; mono: one each).
// Port symbols are stable: hosts store values by symbol.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "params/parameters.h"

namespace saturate::lv2 {

struct ControlPort {
    Param param;
    std::string_view symbol;
};

inline constexpr std::array<ControlPort, 15> controlPorts{{
    {drive, "drive"},
    {output, "output"},
    {colour, "colour"},
    {tone, "tone"},
    {lowGuard, "low_guard"},
    {compensate, "compensate"},
    {bypass, "enabled"},  // the host's own bypass switch (lv2:enabled): 1 processes, 0 bypasses
    {oversampling, "oversampling"},
    {lowMix, "low_mix"},
    {midMix, "mid_mix"},
    {highMix, "high_mix"},
    {boost, "boost"},
    {cutoffEditTarget, "cutoff_edit_target"},
    {lowCutFrequency, "low_cut_frequency"},
    {highCutFrequency, "high_cut_frequency"},
}};

inline constexpr std::uint32_t controlPortCount = controlPorts.size();
// The control port of a parameter, -1 for the three that have none (the read-only ones).
constexpr int controlPortOf(Param param) {
    for (std::uint32_t k = 0; k < controlPortCount; ++k)
        if (controlPorts[k].param == param) return static_cast<int>(k);
    return -1;
}
inline constexpr std::uint32_t latencyPort = controlPortCount;
inline constexpr std::uint32_t controlInPort = latencyPort + 1;  // messages from the editor
inline constexpr std::uint32_t notifyPort = controlInPort + 1;   // meter data and title to the editor
inline constexpr std::uint32_t firstAudioPort = notifyPort + 1;
constexpr std::uint32_t portCount(bool stereo) { return firstAudioPort + (stereo ? 4 : 2); }
constexpr std::uint32_t audioInPort(int channel) {
    return firstAudioPort + static_cast<std::uint32_t>(channel);
}
constexpr std::uint32_t audioOutPort(bool stereo, int channel) {
    return firstAudioPort + (stereo ? 2u : 1u) + static_cast<std::uint32_t>(channel);
}

// Bytes the editor's messages need on the notify port at least (one meter message and one title).
inline constexpr std::uint32_t notifyMinimumBytes = 4096;

// The value a control port carries for a normalized value: the plain value VST 3 hosts see
// (hostPlain), in single precision, so that both formats show the same numbers. Bypass travels on
// the host's enable switch, inverted: 1 while processing.
float portValue(Param param, double normalized) noexcept;
// The normalized value of a port value. The enable switch counts as on above 0 (any other value,
// NaN included, bypasses); other values are read as hostNormalized reads them.
double portNormalized(Param param, float value) noexcept;

// Port range and default: the port values of normalized 0, 1 and the parameter's default.
float portMinimum(Param param) noexcept;
float portMaximum(Param param) noexcept;
inline float portDefault(Param param) noexcept { return portValue(param, defaults[param]); }

}  // namespace saturate::lv2
