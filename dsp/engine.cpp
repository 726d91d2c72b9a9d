#include "dsp/engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/gain.h"

namespace saturate {
namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double maxShaperInput = 16.0;
constexpr double maxMeterLevel = 4.0;
constexpr float meterFloor = 1e-5f;
constexpr double cutOffBelow = 0.025;

double onePole(double radiansPerSecond, double fs) noexcept { return 1.0 - std::exp(-radiansPerSecond / fs); }

// Coefficient of a one-pole low-pass at f, limited below Nyquist, in single precision.
float cutFilterCoefficient(double hz, double fs) noexcept {
    return static_cast<float>(onePole(twoPi * std::min(0.42 * fs, hz), fs));
}

struct CutSetting {
    double hz;
    bool on;
};

// Frequency of a cut's normalized value; off below 0.025, where the nominal frequency keeps the filter tuned.
CutSetting cutSetting(int which, double a) noexcept {
    if (!(a >= cutOffBelow)) return {which == 0 ? 80.0 : 12000.0, false};
    const double p = (std::min(a, 1.0) - cutOffBelow) / 0.975;
    return {which == 0 ? 25.0 * std::pow(40.0, p) : 20000.0 * std::pow(0.1, p), true};
}

double finiteOrZero(double x) noexcept { return std::isfinite(x) ? x : 0.0; }

}  // namespace

struct Engine::FrameControls {
    double drive, fadeIn, boost, compensation, output;  // W, E, Y, F, X
    double lowGuard, tone, wet, bypass;
    double lowMix, midMix, highMix;
    bool bandsWeighted;
    double cutCoef[2], cutEnable[2];
    VoicingWeights weights;
    int oldPath, newPath;  // equal when one path runs
    double mix;            // of the new path
};

// The exponentials are recomputed only when one of their ramps has moved.
const Engine::Gains& Engine::GainCache::of(double driveValue, double outputValue, double boostValue,
                                           double compensateValue) noexcept {
    if (valid && driveValue == inputs[0] && outputValue == inputs[1] && boostValue == inputs[2] &&
        compensateValue == inputs[3])
        return gains;
    valid = true;
    inputs = {driveValue, outputValue, boostValue, compensateValue};
    const double driveDb = 30.0 * driveValue;
    gains.drive = gain(driveDb);
    gains.output = gain(36.0 * outputValue - 18.0);
    gains.boost = gain(12.0 * boostValue);
    gains.fadeIn = std::min(4.0 * driveValue, 1.0);
    gains.compensation = lerp(1.0, gain(-0.3 * driveDb), gains.fadeIn * compensateValue);
    return gains;
}

void Engine::prepare(double fs, const ParamSet& given) noexcept {
    dryIndex = 0;
    sampleRate = fs;
    gains = GainCache{};
    rampLength = static_cast<std::uint32_t>(rampSeconds * fs);
    guardCoef = onePole(848.2300164692441, fs);     // 135 Hz
    toneCoef = onePole(16964.600329384884, fs);     // 2700 Hz
    lowSplitCoef = onePole(1382.300767579509, fs);  // 220 Hz
    highSplitCoef = onePole(twoPi * std::min(0.42 * fs, 3000.0), fs);
    tapeCoef = onePole(twoPi * std::min(0.42 * fs, 6800.0), fs);

    values = given;
    const bool legacyLow = given[lowCut] >= 0.5, legacyHigh = given[highCut] >= 0.5;
    if (legacyLow || legacyHigh) {  // old cut switches become the frequencies they stood for
        values[lowCutFrequency] = legacyLow ? cutoffValue(lowCutFrequency, 80.0) : 0.0;
        values[highCutFrequency] = legacyHigh ? cutoffValue(highCutFrequency, 12000.0) : 0.0;
        values[cutoffEditTarget] = legacyLow && legacyHigh ? 1.0 : legacyHigh ? 0.5 : 0.0;
        values[lowCut] = values[highCut] = 0.0;
    }
    for (int which = 0; which < 2; ++which) {
        const CutSetting cut = cutSetting(which, values[lowCutFrequency + which]);
        cutCoef[which].setTarget(cutFilterCoefficient(cut.hz, fs), 0);
        cutEnable[which].setTarget(cut.on ? 1.0f : 0.0f, 0);
    }

    for (int i = 0; i < paramCount; ++i) paramRamps[i].setTarget(static_cast<float>(normal(given[i])), 0);
    const int voicing = style(values[colour]);
    for (int k = 0; k < voicingCount; ++k) voiceRamps[k].setTarget(k == voicing ? 1.0f : 0.0f, 0);

    quality = targetQuality = nextQuality = qualityIndex(values[oversampling]);
    settle = fade = 0;
    for (Lane& lane : lanes) {
        lane.clearFilters();
        lane.resetPath(quality, fs);
    }
}

void Engine::applyParam(int param, double v) noexcept {
    switch (param) {
    case colour: {
        const int voicing = static_cast<int>(std::round(6.0 * v));
        for (int k = 0; k < voicingCount; ++k)
            voiceRamps[k].setTarget(k == voicing ? 1.0f : 0.0f, rampLength);
        break;
    }
    case oversampling:
        targetQuality = static_cast<int>(std::round(3.0 * v));
        break;
    case cutoffEditTarget:
        break;  // only chooses what the editor edits
    case lowCutFrequency:
    case highCutFrequency:
        values[param] = v;
        retuneCut(param - lowCutFrequency, false);
        break;
    default:
        if (param >= 0 && param < paramCount) paramRamps[param].setTarget(static_cast<float>(v), rampLength);
        break;
    }
}

void Engine::retuneCut(int which, bool immediate) noexcept {
    const CutSetting cut = cutSetting(which, values[lowCutFrequency + which]);
    const std::uint32_t steps = immediate ? 0 : rampLength;
    cutEnable[which].setTarget(cut.on ? 1.0f : 0.0f, steps);
    if (cut.on) cutCoef[which].setTarget(cutFilterCoefficient(cut.hz, sampleRate), steps);
    // An off cut keeps its coefficient, so it fades out at its last frequency.
}

// Decides which paths run this frame: steady, settling (new path unheard), or fading to the new path.
void Engine::chooseQuality(FrameControls& k) noexcept {
    k.oldPath = k.newPath = quality;
    k.mix = 0.0;
    const double fadeSteps = std::max<std::uint32_t>(rampLength, 1);
    if (settle > 0) {
        if (targetQuality == quality) {  // request returned to the running path: cancel the switch
            nextQuality = quality;
            settle = fade = 0;
            return;
        }
        k.newPath = nextQuality;
    } else if (nextQuality == quality) {
        if (targetQuality == quality) return;
        nextQuality = targetQuality;
        settle = settleSamples;
        fade = static_cast<int>(fadeSteps);
        for (Lane& lane : lanes) lane.resetPath(nextQuality, sampleRate);
        k.newPath = nextQuality;
    } else {
        k.newPath = nextQuality;
        k.mix = 1.0 - fade / fadeSteps;
    }
}

Engine::LaneOutput Engine::processLane(Lane& lane, double x, const FrameControls& k) noexcept {
    const double dry = lane.dryDelay[dryIndex];
    lane.dryDelay[dryIndex] = x;

    const double xc = std::clamp(x, -maxShaperInput, maxShaperInput);
    lane.guardState += guardCoef * (xc - lane.guardState);
    const float s = static_cast<float>(xc - k.lowGuard * lane.guardState);

    double r = lane.residual(k.oldPath, s, k.drive, k.weights);
    if (k.newPath != k.oldPath) r = lerp(r, lane.residual(k.newPath, s, k.drive, k.weights), k.mix);

    lane.tapeState += tapeCoef * (r - lane.tapeState);
    r = lerp(r, lane.tapeState, 0.66 * k.weights[tapeVoicing]);

    lane.toneState += toneCoef * (r - lane.toneState);
    double u = (r + (2.0 * k.tone - 1.0) * 0.82 * (r - lane.toneState)) * k.fadeIn * k.boost;

    lane.lowSplit[0] += lowSplitCoef * (u - lane.lowSplit[0]);
    lane.lowSplit[1] += lowSplitCoef * (lane.lowSplit[0] - lane.lowSplit[1]);
    lane.highSplit[0] += highSplitCoef * (u - lane.highSplit[0]);
    lane.highSplit[1] += highSplitCoef * (lane.highSplit[0] - lane.highSplit[1]);
    if (k.bandsWeighted) {
        const double low = lane.lowSplit[1], high = u - lane.highSplit[1];
        u = k.midMix * u + (k.lowMix - k.midMix) * low + (k.highMix - k.midMix) * high;
    }

    lane.lowCutState += k.cutCoef[0] * (u - lane.lowCutState);
    const double h = u - k.cutEnable[0] * lane.lowCutState;
    lane.highCutState += k.cutCoef[1] * (h - lane.highCutState);
    const double v = lerp(h, lane.highCutState, k.cutEnable[1]);

    const double y = lerp(k.compensation * k.output * lerp(dry, dry + v, k.wet), dry, k.bypass);
    return {y, dry, v * k.wet * (1.0 - k.bypass)};
}

void Engine::finishFrame(bool twoPaths) noexcept {
    dryIndex = dryIndex + 1 == latencySamples ? 0 : dryIndex + 1;
    if (!twoPaths) return;
    if (settle > 0) {
        --settle;
    } else if (fade > 0 && --fade == 0) {
        quality = nextQuality;
    }
}

void Engine::hold(float& held, double value, float decay) noexcept {
    const float level = static_cast<float>(std::isfinite(value) ? std::min(value, maxMeterLevel) : 0.0);
    const float result = std::max(held * decay, level);
    held = result < meterFloor ? 0.0f : result;
}

Frame Engine::tick(Frame input, bool stereo, VoiceMeter* meter, Frame* dryOut) noexcept {
    std::array<double, paramCount> p;
    for (int i = 0; i < paramCount; ++i) p[i] = paramRamps[i].next();

    FrameControls k;
    for (int i = 0; i < voicingCount; ++i) k.weights[i] = voiceRamps[i].next();
    const Gains& g = gains.of(p[drive], p[output], p[boost], p[compensate]);
    k.drive = g.drive;
    k.output = g.output;
    k.boost = g.boost;
    k.fadeIn = g.fadeIn;
    k.compensation = g.compensation;
    k.lowGuard = p[lowGuard];
    k.tone = p[tone];
    k.wet = p[legacyWetBlend];
    k.bypass = p[bypass];
    k.lowMix = p[lowMix];
    k.midMix = p[midMix];
    k.highMix = p[highMix];
    k.bandsWeighted = k.lowMix != 1.0 || k.midMix != 1.0 || k.highMix != 1.0;
    for (int which = 0; which < 2; ++which) {
        k.cutCoef[which] = cutCoef[which].next();
        k.cutEnable[which] = cutEnable[which].next();
    }
    chooseQuality(k);

    const int laneCount = stereo ? 2 : 1;
    Frame out{}, dry{};
    double inputPeak = 0.0, outputPeak = 0.0, addedPeak = 0.0;
    for (int c = 0; c < laneCount; ++c) {
        const double x = finiteOrZero(input[c]);
        const LaneOutput lane = processLane(lanes[c], x, k);
        out[c] = lane.output;
        dry[c] = lane.dry;
        inputPeak = std::max(inputPeak, std::abs(x));
        outputPeak = std::max(outputPeak, std::abs(lane.output));
        addedPeak = std::max(addedPeak, std::abs(lane.added));
    }
    if (!stereo) {
        out[1] = out[0];
        dry[1] = dry[0];
    }
    finishFrame(k.newPath != k.oldPath);
    if (dryOut) *dryOut = dry;
    if (meter) {
        hold(meter->input, inputPeak, meter->decay);
        hold(meter->output, outputPeak, meter->decay);
        hold(meter->difference, addedPeak, meter->decay);
        hold(meter->overload, std::max(outputPeak - 1.0, 0.0), meter->decay);
    }
    return out;
}

}  // namespace saturate
