#include "params/parameters.h"

#include <algorithm>
#include <cmath>

namespace saturate {
namespace {

// Both cut frequencies are off below this normalized value and map exponentially over the rest.
constexpr double cutOnAt = 0.025;
constexpr double cutSpan = 0.975;
constexpr double lowCutMinHz = 25.0;
constexpr double lowCutRatio = 40.0;  // 25 Hz .. 1000 Hz
constexpr double highCutMaxHz = 20000.0;
constexpr double highCutMinHz = 2000.0;
constexpr double highCutRatio = 0.1;  // 20000 Hz .. 2000 Hz
// ln 40 and -ln 10 as fixed constants (the second is one ulp off std::log(10)) so results stay bit-exact.
constexpr double lowCutLogDivisor = 3.6888794541139363;
constexpr double highCutLogDivisor = -2.3025850929940455;

// Nearest step of a sanitised value on a grid of `steps` intervals, halves away from zero.
int stepOf(double a, int steps) noexcept { return static_cast<int>(std::round(steps * normal(a))); }

double switchValue(double a) noexcept { return a >= 0.5 ? 1.0 : 0.0; }

double cutFrequency(Param param, double a) noexcept {
    if (a < cutOnAt) return 0.0;
    const double t = (a - cutOnAt) / cutSpan;
    return param == lowCutFrequency ? lowCutMinHz * std::pow(lowCutRatio, t)
                                    : highCutMaxHz * std::pow(highCutRatio, t);
}

double colourValue(double x) noexcept { return std::round(std::clamp(x, 0.0, 6.0)) / 6.0; }

// Checked from the top so that a NaN falls through to 1x like every other unreadable value.
double oversamplingValue(double x) noexcept {
    if (x >= 6.0) return 1.0;
    if (x >= 3.0) return 2.0 / 3.0;
    if (x >= 1.5) return 1.0 / 3.0;
    return 0.0;
}

// Normalized value before sanitising; unknown indices give 0.
double rawNormalized(Param param, double x) noexcept {
    switch (param) {
    case drive:
        return x / 30.0;
    case output:
        return (x + 18.0) / 36.0;
    case tone:
        return (x + 100.0) / 200.0;
    case boost:
        return x / 12.0;
    case legacyWetBlend:
    case lowGuard:
    case lowMix:
    case midMix:
    case highMix:
        return x / 100.0;
    case colour:
        return colourValue(x);
    case oversampling:
        return oversamplingValue(x);
    case compensate:
    case bypass:
    case lowCut:
    case highCut:
        return switchValue(x);
    case cutoffEditTarget:
        return 0.5 * std::round(x);
    case lowCutFrequency:
    case highCutFrequency:
        return cutoffValue(param, x);
    default:
        return 0.0;
    }
}

}  // namespace

std::optional<Param> paramOf(std::uint32_t id) noexcept {
    const std::uint32_t offset = id - paramIdBase;  // IDs below the base wrap to large offsets
    if (offset >= static_cast<std::uint32_t>(paramCount)) return std::nullopt;
    return static_cast<Param>(offset);
}

// -0.0 also becomes +0.0, so no readout ever shows a minus sign for zero.
double normal(double x) noexcept {
    if (!std::isfinite(x) || x <= 0.0) return 0.0;
    return x > 1.0 ? 1.0 : x;
}

int style(double a) noexcept { return stepOf(a, 6); }

int qualityIndex(double a) noexcept { return stepOf(a, 3); }

double plain(Param param, double a) noexcept {
    const double n = normal(a);
    switch (param) {
    case drive:
        return 30.0 * n;
    case output:
        return 36.0 * n - 18.0;
    case tone:
        return 200.0 * n - 100.0;
    case boost:
        return 12.0 * n;
    case legacyWetBlend:
    case lowGuard:
    case lowMix:
    case midMix:
    case highMix:
        return 100.0 * n;
    case colour:
        return style(n);
    case oversampling:
        return 1 << qualityIndex(n);
    case compensate:
    case bypass:
    case lowCut:
    case highCut:
        return switchValue(n);
    case cutoffEditTarget:
        return stepOf(n, 2);
    case lowCutFrequency:
    case highCutFrequency:
        return cutFrequency(param, n);
    default:
        return 0.0;
    }
}

double normalized(Param param, double x) noexcept { return normal(rawNormalized(param, x)); }

double cutoffValue(Param param, double hz) noexcept {
    if (param != lowCutFrequency && param != highCutFrequency) return 0.0;
    if (!(hz > 0.0)) return 0.0;  // off; a NaN frequency also reads as off rather than as a cut
    const double r = param == lowCutFrequency
                         ? std::log(std::max(lowCutMinHz, hz) / lowCutMinHz) / lowCutLogDivisor
                         : std::log(std::max(highCutMinHz, hz) / highCutMaxHz) / highCutLogDivisor;
    const double clamped = std::clamp(r, 0.0, 1.0);
    return clamped == 1.0 ? 1.0 : cutSpan * clamped + cutOnAt;
}

double cutTravel(double a) noexcept {
    const double n = normal(a);
    return n < cutOnAt ? 0.0 : 1.0 + 99.0 * ((n - cutOnAt) / cutSpan);
}

double cutTravelValue(double percent) noexcept {
    if (!(percent > 0.0)) return 0.0;
    return cutOnAt + cutSpan * std::clamp((percent - 1.0) / 99.0, 0.0, 1.0);
}

namespace {

int stepsOf(Param param) noexcept { return stepCounts[param]; }

}  // namespace

double hostPlain(Param param, double a) noexcept {
    if (const int steps = stepsOf(param); steps > 0) return stepOf(a, steps);
    return param == highCutFrequency ? cutTravel(a) : plain(param, a);
}

// A stepped value goes to its nearest step; a NaN clamps to NaN and is sanitised to step 0.
double hostNormalized(Param param, double x) noexcept {
    if (const int steps = stepsOf(param); steps > 0)
        return normal(std::round(std::clamp(x, 0.0, static_cast<double>(steps))) / steps);
    return param == highCutFrequency ? cutTravelValue(x) : normalized(param, x);
}

}  // namespace saturate
