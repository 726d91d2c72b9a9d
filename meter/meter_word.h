// Packing of meter data into 64-bit words: the four peak levels, one trace point (dry and output
// ranges) and the route word that describes the parameter state of the last processed block.
// Pure functions; all of them are safe on the audio thread.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/voice_meter.h"
#include "params/parameters.h"

namespace saturate {

// Attribute keys of the four levels, in the order of the meter word (C strings for message attributes).
inline constexpr std::array<const char*, 4> meterKeys{"input", "output", "difference", "overload"};

// Meter word: input, output, difference, overload as unsigned 16-bit values, input in the lowest bits.
// Each level is quantized in single precision as level * 16383.75 + 0.5, truncated; 0..4 maps to 0..65535.
std::uint64_t packMeterWord(const VoiceMeter& meter) noexcept;

// The 16-bit value of level m (0..3) of a meter word; 0 for any other m.
std::uint16_t meterQuantum(std::uint64_t word, int m) noexcept;

// Level m (0..3) of a meter word as q * 4 / 65535 in double precision; 0 for any other m.
double meterLevel(std::uint64_t word, int m) noexcept;

// One trace point: dry minimum, dry maximum, output minimum, output maximum as signed 16-bit values,
// least significant first. A value v is clamped to -4..4 and stored as round(v * 8191.75), halves away
// from zero, so -4..4 maps to -32767..32767.
struct TracePoint {
    std::int16_t dryLow = 0, dryHigh = 0, outLow = 0, outHigh = 0;
    friend bool operator==(const TracePoint&, const TracePoint&) = default;
};

// The 16-bit value of one sample value; a non-finite value counts as 0.
std::int16_t traceQuantum(float v) noexcept;

// The sample value a 16-bit trace value stands for: q / 8191.75.
double traceValue(std::int16_t q) noexcept;

std::uint64_t packTracePoint(float dryLow, float dryHigh, float outLow, float outHigh) noexcept;
TracePoint unpackTracePoint(std::uint64_t point) noexcept;

// Route word bits above the 16-bit Drive value.
inline constexpr std::uint64_t routeBypass = 1u << 16;       // Bypass >= 0.5
inline constexpr std::uint64_t routeWetSilent = 1u << 17;    // Legacy Wet Blend < 0.001
inline constexpr std::uint64_t routeMixesSilent = 1u << 18;  // Low, Mid and High Mix all < 0.001
inline constexpr int routeInputShift = 19;                   // input channels 0..2 in bits 19..20
inline constexpr std::uint64_t routeMonoOutput = 1u << 21;
inline constexpr std::uint64_t routeStereoOutput = 1u << 22;
inline constexpr std::uint64_t routeMask = 0x7FFFFF;  // the 23 bits in use

// The route word of a processed block: Drive as trunc(65535 * Drive + 0.5) in bits 0..15 and the flags
// above. Values are sanitised first; the input channel count is clamped to 0..2.
std::uint64_t routeWord(const ParamSet& applied, int inputChannels, bool monoOutput) noexcept;

}  // namespace saturate
