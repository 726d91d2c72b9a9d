#include "meter/meter_word.h"

#include <algorithm>
#include <cmath>

namespace saturate {
namespace {

// Level quantum in single precision. The engine keeps levels within 0..4; anything else (negative,
// above 4, NaN) is held to that range first, so it can neither wrap around 16 bits nor reach an
// undefined float-to-integer conversion.
std::uint64_t levelQuantum(float level) noexcept {
    const float held = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 4.0f);
    const float scaled = held * 16383.75f + 0.5f;
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(scaled) & 0xFFFFu);
}

}  // namespace

std::uint64_t packMeterWord(const VoiceMeter& meter) noexcept {
    return levelQuantum(meter.input) | levelQuantum(meter.output) << 16 |
           levelQuantum(meter.difference) << 32 | levelQuantum(meter.overload) << 48;
}

std::uint16_t meterQuantum(std::uint64_t word, int m) noexcept {
    if (m < 0 || m > 3) return 0;
    return static_cast<std::uint16_t>(word >> (16 * m));
}

double meterLevel(std::uint64_t word, int m) noexcept {
    // One correctly rounded division: 65535 decodes as exactly 4.
    return static_cast<double>(meterQuantum(word, m)) * 4.0 / 65535.0;
}

std::int16_t traceQuantum(float v) noexcept {
    if (!std::isfinite(v)) return 0;
    // The product of a float and 8191.75 (= 32767/4) is exact in double, so std::round sees the true
    // value and only a true half (at +-2) rounds away from zero.
    const double scaled = static_cast<double>(std::clamp(v, -4.0f, 4.0f)) * 8191.75;
    return static_cast<std::int16_t>(std::round(scaled));
}

double traceValue(std::int16_t q) noexcept { return static_cast<double>(q) / 8191.75; }

std::uint64_t packTracePoint(float dryLow, float dryHigh, float outLow, float outHigh) noexcept {
    const auto field = [](float v, int slot) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(traceQuantum(v))) << (16 * slot);
    };
    return field(dryLow, 0) | field(dryHigh, 1) | field(outLow, 2) | field(outHigh, 3);
}

TracePoint unpackTracePoint(std::uint64_t point) noexcept {
    const auto field = [point](int slot) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(point >> (16 * slot)));
    };
    return {field(0), field(1), field(2), field(3)};
}

std::uint64_t routeWord(const ParamSet& applied, int inputChannels, bool monoOutput) noexcept {
    const double driveValue = normal(applied[drive]);
    std::uint64_t word = static_cast<std::uint64_t>(65535.0 * driveValue + 0.5);
    if (normal(applied[bypass]) >= 0.5) word |= routeBypass;
    if (normal(applied[legacyWetBlend]) < 0.001) word |= routeWetSilent;
    if (normal(applied[lowMix]) < 0.001 && normal(applied[midMix]) < 0.001 &&
        normal(applied[highMix]) < 0.001)
        word |= routeMixesSilent;
    word |= static_cast<std::uint64_t>(std::clamp(inputChannels, 0, 2)) << routeInputShift;
    word |= monoOutput ? routeMonoOutput : routeStereoOutput;
    return word;
}

}  // namespace saturate
