#include "dsp/shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace saturate {
namespace {

constexpr double smallestNormalFloat = 1.1754943508222875e-38;
constexpr double dcBlockerHz = 12.0;

float finiteOrZero(float v) noexcept { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

double Shape::DcBlocker::run(double x) noexcept {
    double out = g * (x - input) + a * output;
    input = x;
    if (std::abs(out) < smallestNormalFloat) out = 0.0;  // keep the recursion out of subnormals
    output = out;
    return out;
}

void Shape::seed(int i, double drivenInput) noexcept {
    Segment& seg = segments[i];
    seg.v = finiteOrZero(static_cast<float>(drivenInput));
    seg.s = std::sqrt(seg.v * seg.v + seg.kneeSquared);
}

void Shape::reset(double rate) noexcept {
    delayLine.fill(0.0f);
    delayIndex = 0;
    previousInput = 0.0;
    previousDriven = 0.0;
    active.fill(false);

    for (int i = 0; i < voicingCount; ++i) {
        const Voicing& voicing = voicings[i];
        Segment& seg = segments[i];
        seg.knee = voicing.knee;
        seg.kneeSquared = seg.knee * seg.knee;
        seed(i, voicing.bias);
        blockers[i] = DcBlocker{};
        dcOffsets[i] = 0.0f;
        if (voicing.bias == 0.0) continue;

        dcOffsets[i] = static_cast<float>(std::clamp(2.0 * seg.v / (2.0 * seg.s), -1.0, 1.0) * seg.knee);
        const double q = dcBlockerHz / rate;
        if (!(std::isfinite(rate) && rate > dcBlockerHz && q <= 0.25)) continue;
        DcBlocker& blocker = blockers[i];
        if (q == 0.25) {
            blocker.a = 0.0;
            blocker.g = 0.5;
        } else {
            const double t = std::tan(std::numbers::pi * q);
            blocker.a = (1.0 - t) / (1.0 + t);
            if (blocker.a < 1.0) blocker.g = (1.0 + blocker.a) / 2.0;
        }
    }
}

float Shape::sample(float x, double drive, const VoicingWeights& weights) noexcept {
    const double halfSampleLate = (previousInput + x) / 2.0;
    previousInput = x;
    const double driven = drive * x;

    double sum = 0.0;
    for (int i = 0; i < voicingCount; ++i) {
        const Voicing& voicing = voicings[i];
        const bool biased = voicing.bias != 0.0;
        if (!biased) {
            if (weights[i] == 0.0) {
                active[i] = false;
                continue;
            }
            if (!active[i]) seed(i, previousDriven);  // start the segment where the input really was
        }

        Segment& seg = segments[i];
        const double u = driven < 0.0 ? driven * voicing.negativeGain : driven;
        const double v = finiteOrZero(static_cast<float>(u + voicing.bias));
        const double s = std::sqrt(v * v + seg.kneeSquared);
        // Mean of f over the segment from the previous to this input: the antiderivative difference
        // k (s - s') / (v - v') rewritten as k (v + v') / (s + s'), so equal inputs need no special case.
        const double meanSlope = std::clamp((seg.v + v) / (seg.s + s), -1.0, 1.0);
        const float y = static_cast<float>(seg.knee * meanSlope);
        seg.v = v;
        seg.s = s;

        double c = y;
        if (biased) {
            c = static_cast<float>(static_cast<double>(y) - dcOffsets[i]);
            DcBlocker& blocker = blockers[i];
            if (blocker.a != 1.0) c = static_cast<float>(blocker.run(c));
        }
        active[i] = true;
        sum += (c - halfSampleLate) * weights[i];
    }
    previousDriven = driven;
    return static_cast<float>(sum);
}

float Shape::delay(float x, unsigned length) noexcept {
    if (length == 0) return x;
    const float out = delayLine[delayIndex];
    delayLine[delayIndex] = x;
    delayIndex = delayIndex + 1 == length ? 0 : delayIndex + 1;
    return out;
}

}  // namespace saturate
