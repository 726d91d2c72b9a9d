#include "dsp/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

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

// The frequency parameter of the low (0) or high (1) cut.
constexpr Param cutParam(int which) noexcept { return which == 0 ? lowCutFrequency : highCutFrequency; }

double finiteOrZero(double x) noexcept { return std::isfinite(x) ? x : 0.0; }

// Both lanes' values of one stage, computed together.
using Pair = double __attribute__((vector_size(16)));

// A filter state below the smallest normal double becomes 0 at the end of each run: decaying
// towards silence it would otherwise settle on a subnormal for good (x - c x rounds back to x), and
// arithmetic on subnormals costs many times the normal. The difference stays below 2.3e-308.
constexpr double smallestNormal = std::numeric_limits<double>::min();

double flushed(double x) noexcept { return std::abs(x) < smallestNormal ? 0.0 : x; }

// One step of a one-pole low-pass.
template <class V>
void lowPass(V& state, double coefficient, V x) noexcept {
    state = state + coefficient * (x - state);
}

// A value of one lane (double) or both (a pair), from the lanes' values, and lane c's part of it.
template <class V>
V of(double first, double second) noexcept {
    if constexpr (std::is_same_v<V, double>) {
        return first;
    } else {
        return V{first, second};
    }
}
double part(double v, int) noexcept { return v; }
template <class V>
constexpr int laneCountOf = std::is_same_v<V, double> ? 1 : 2;
double part(Pair v, int c) noexcept { return v[c]; }

// lerp for one lane or both: a + t (b - a), exactly b at t = 1.
template <class V>
V mix(V a, V b, double t) noexcept {
    return t == 1.0 ? b : a + t * (b - a);
}

}  // namespace

struct Engine::FrameControls {
    double fadeIn, boost, compensation, output;  // the drive gain is kept per run
    double lowGuard, tone, wet, bypass;
    double lowMix, midMix, highMix;
    bool bandsWeighted;
    double cutCoef[2], cutEnable[2];
};

struct Engine::FramePaths {
    int oldPath, newPath;  // equal when one path runs
    double mix;            // of the new path
    bool resetNewPath;     // a switch starts at this frame: the new path starts from silence
    std::uint32_t dryIndex;
};

struct Engine::Run {
    std::size_t count;
    bool steady;  // no ramp moves: every frame has the controls, drive and weights of the first
    FrameControls controls[Lane::maxRun];  // these three only the first when steady
    FramePaths paths[Lane::maxRun];
    double drive[Lane::maxRun];
    VoicingWeights weights[Lane::maxRun];

    template <bool steadyRun>
    const FrameControls& at(std::size_t f) const noexcept {
        return controls[steadyRun ? 0 : f];
    }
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
    guardCoef = onePole(twoPi * 135.0, fs);
    toneCoef = onePole(twoPi * 2700.0, fs);
    lowSplitCoef = onePole(twoPi * 220.0, fs);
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
        const CutSetting cut = cutSetting(which, values[cutParam(which)]);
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

void Engine::applyParam(Param param, double v) noexcept {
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
        retuneCut(param == lowCutFrequency ? 0 : 1, false);
        break;
    default:
        paramRamps[param].setTarget(static_cast<float>(v), rampLength);
        break;
    }
}

void Engine::retuneCut(int which, bool immediate) noexcept {
    const CutSetting cut = cutSetting(which, values[cutParam(which)]);
    const std::uint32_t steps = immediate ? 0 : rampLength;
    cutEnable[which].setTarget(cut.on ? 1.0f : 0.0f, steps);
    if (cut.on) cutCoef[which].setTarget(cutFilterCoefficient(cut.hz, sampleRate), steps);
    // An off cut keeps its coefficient, so it fades out at its last frequency.
}

// Decides which paths run this frame: steady, settling (new path unheard), or fading to the new path.
void Engine::chooseQuality(FramePaths& k) noexcept {
    k.oldPath = k.newPath = quality;
    k.mix = 0.0;
    k.resetNewPath = false;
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
        k.resetNewPath = true;
        k.newPath = nextQuality;
    } else {
        k.newPath = nextQuality;
        k.mix = 1.0 - fade / fadeSteps;
    }
}

// Dry delay and Low Guard of every frame of a run, for one lane (double) or both (a pair).
template <class V>
void Engine::front(const Frame* input, const Run& run, float (*shaperInput)[Lane::maxRun],
                   double (*dry)[Lane::maxRun]) noexcept {
    constexpr int laneCount = laneCountOf<V>;
    V guard = of<V>(lanes[0].guardState, lanes[1].guardState);
    for (std::size_t f = 0; f < run.count; ++f) {
        const std::uint32_t at = run.paths[f].dryIndex;
        double xc[2] = {};
        for (int c = 0; c < laneCount; ++c) {
            const double x = finiteOrZero(input[f][c]);
            dry[c][f] = lanes[c].dryDelay[at];
            lanes[c].dryDelay[at] = x;
            xc[c] = std::clamp(x, -maxShaperInput, maxShaperInput);
        }
        const V x = of<V>(xc[0], xc[1]);
        lowPass(guard, guardCoef, x);
        const V shaped = x - run.controls[run.steady ? 0 : f].lowGuard * guard;
        for (int c = 0; c < laneCount; ++c) shaperInput[c][f] = static_cast<float>(part(shaped, c));
    }
    for (int c = 0; c < laneCount; ++c) lanes[c].guardState = flushed(part(guard, c));
}

// The residual of every frame of a run through the lane's paths. Frames that run the same paths go
// through them together; a switch that starts clears the new path first.
void Engine::residuals(Lane& lane, const Run& run, const float* shaperInput, double* residual) noexcept {
    const std::size_t count = run.count;
    float oldResidual[Lane::maxRun], newResidual[Lane::maxRun];
    for (std::size_t first = 0, end = 0; first < count; first = end) {
        const FramePaths& k = run.paths[first];
        end = first + 1;
        while (end < count && run.paths[end].oldPath == k.oldPath && run.paths[end].newPath == k.newPath &&
               !run.paths[end].resetNewPath)
            ++end;
        if (k.resetNewPath) lane.resetPath(k.newPath, sampleRate);
        const std::size_t n = end - first;
        const std::size_t from = run.steady ? 0 : first;
        lane.residuals(k.oldPath, shaperInput + first, n, run.drive + from, run.weights + from, run.steady,
                       oldResidual + first);
        if (k.newPath != k.oldPath)
            lane.residuals(k.newPath, shaperInput + first, n, run.drive + from, run.weights + from,
                           run.steady, newResidual + first);
    }

    for (std::size_t f = 0; f < count; ++f) {
        const FramePaths& k = run.paths[f];
        residual[f] = oldResidual[f];
        if (k.newPath != k.oldPath) residual[f] = lerp(residual[f], newResidual[f], k.mix);
    }
}

template <class V>
struct Engine::Tail {
    V tape, tone, lowSplit[2], highSplit[2], lowCut, highCut;

    static Tail load(const std::array<Lane, 2>& both) noexcept {
        const Lane &a = both[0], &b = both[1];
        return {of<V>(a.tapeState, b.tapeState),
                of<V>(a.toneState, b.toneState),
                {of<V>(a.lowSplit[0], b.lowSplit[0]), of<V>(a.lowSplit[1], b.lowSplit[1])},
                {of<V>(a.highSplit[0], b.highSplit[0]), of<V>(a.highSplit[1], b.highSplit[1])},
                of<V>(a.lowCutState, b.lowCutState),
                of<V>(a.highCutState, b.highCutState)};
    }
    void store(std::array<Lane, 2>& both) const noexcept {
        for (int c = 0; c < laneCountOf<V>; ++c) {
            Lane& l = both[c];
            l.tapeState = flushed(part(tape, c));
            l.toneState = flushed(part(tone, c));
            l.lowSplit = {flushed(part(lowSplit[0], c)), flushed(part(lowSplit[1], c))};
            l.highSplit = {flushed(part(highSplit[0], c)), flushed(part(highSplit[1], c))};
            l.lowCutState = flushed(part(lowCut, c));
            l.highCutState = flushed(part(highCut, c));
        }
    }
};

// Tape darkening, Tone, the band weights, the cuts and the output mix of a run, for one lane
// (double) or both at once (a pair: the same operations lane by lane). The run goes through in two
// passes (up to the band weights, then the cuts and the mix), short enough for the processor to
// overlap the recursions of consecutive frames.
template <class V, bool steady>
void Engine::finishRun(const Run& run, const V* residual, const V* dry, V* y, V* added) noexcept {
    Tail<V> t = Tail<V>::load(lanes);
    const std::size_t count = run.count;
    V u[Lane::maxRun];
    for (std::size_t f = 0; f < count; ++f) {
        const FrameControls& k = run.at<steady>(f);
        V r = residual[f];
        lowPass(t.tape, tapeCoef, r);
        r = mix(r, t.tape, 0.66 * run.weights[steady ? 0 : f][tapeVoicing]);
        lowPass(t.tone, toneCoef, r);
        u[f] = (r + (2.0 * k.tone - 1.0) * 0.82 * (r - t.tone)) * k.fadeIn * k.boost;
        lowPass(t.lowSplit[0], lowSplitCoef, u[f]);
        lowPass(t.lowSplit[1], lowSplitCoef, t.lowSplit[0]);
        lowPass(t.highSplit[0], highSplitCoef, u[f]);
        lowPass(t.highSplit[1], highSplitCoef, t.highSplit[0]);
        if (k.bandsWeighted) {
            const V low = t.lowSplit[1], high = u[f] - t.highSplit[1];
            u[f] = k.midMix * u[f] + (k.lowMix - k.midMix) * low + (k.highMix - k.midMix) * high;
        }
    }
    for (std::size_t f = 0; f < count; ++f) {
        const FrameControls& k = run.at<steady>(f);
        lowPass(t.lowCut, k.cutCoef[0], u[f]);
        const V h = u[f] - k.cutEnable[0] * t.lowCut;
        lowPass(t.highCut, k.cutCoef[1], h);
        const V v = mix(h, t.highCut, k.cutEnable[1]);
        y[f] = mix(k.compensation * k.output * mix(dry[f], dry[f] + v, k.wet), dry[f], k.bypass);
        added[f] = v * k.wet * (1.0 - k.bypass);
    }
    t.store(lanes);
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

// One frame's parameter values, gains and cut coefficients; advances every ramp.
void Engine::controlsOf(FrameControls& k, double& driveGain, VoicingWeights& weights) noexcept {
    ParamSet p;
    for (int i = 0; i < paramCount; ++i) p[i] = paramRamps[i].next();
    for (int i = 0; i < voicingCount; ++i) weights[i] = voiceRamps[i].next();
    const Gains& g = gains.of(p[drive], p[output], p[boost], p[compensate]);
    driveGain = g.drive;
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
}

bool Engine::ramping() const noexcept {
    auto moving = [](const auto& ramps) {
        return std::any_of(ramps.begin(), ramps.end(), [](const auto& r) { return r.ramping(); });
    };
    return moving(paramRamps) || moving(voiceRamps) || moving(cutCoef) || moving(cutEnable);
}

void Engine::pathsOf(FramePaths& k) noexcept {
    chooseQuality(k);
    k.dryIndex = dryIndex;
    finishFrame(k.newPath != k.oldPath);
}

void Engine::processRun(const Frame* input, Frame* output, Frame* dryOut, std::size_t count, bool stereo,
                        VoiceMeter* meter) noexcept {
    Run run;
    run.count = count;
    // Once no ramp moves, every further frame has the values of the first.
    controlsOf(run.controls[0], run.drive[0], run.weights[0]);
    run.steady = !ramping();
    if (!run.steady)
        for (std::size_t f = 1; f < count; ++f) controlsOf(run.controls[f], run.drive[f], run.weights[f]);
    for (std::size_t f = 0; f < count; ++f) pathsOf(run.paths[f]);

    float shaperInput[2][Lane::maxRun];
    double residual[2][Lane::maxRun], dryRun[2][Lane::maxRun];
    if (stereo)
        front<Pair>(input, run, shaperInput, dryRun);
    else
        front<double>(input, run, shaperInput, dryRun);
    for (int c = 0; c < (stereo ? 2 : 1); ++c) residuals(lanes[c], run, shaperInput[c], residual[c]);
    if (!stereo)  // an idle lane is still cleared for a new path, as if it had run
        for (std::size_t f = 0; f < count; ++f)
            if (run.paths[f].resetNewPath) lanes[1].resetPath(run.paths[f].newPath, sampleRate);

    double y[2][Lane::maxRun], added[2][Lane::maxRun];
    // The filters after the shaper and the output of both lanes together (a pair) or of one.
    auto finishAll = [&]<class V>() {
        constexpr int laneCount = laneCountOf<V>;
        if constexpr (laneCount == 1) {
            if (run.steady)
                finishRun<V, true>(run, residual[0], dryRun[0], y[0], added[0]);
            else
                finishRun<V, false>(run, residual[0], dryRun[0], y[0], added[0]);
        } else {
            V r[Lane::maxRun], d[Lane::maxRun], out[Lane::maxRun], sum[Lane::maxRun];
            for (std::size_t f = 0; f < count; ++f) {
                r[f] = V{residual[0][f], residual[1][f]};
                d[f] = V{dryRun[0][f], dryRun[1][f]};
            }
            if (run.steady)
                finishRun<V, true>(run, r, d, out, sum);
            else
                finishRun<V, false>(run, r, d, out, sum);
            for (std::size_t f = 0; f < count; ++f)
                for (int c = 0; c < 2; ++c) {
                    y[c][f] = out[f][c];
                    added[c][f] = sum[f][c];
                }
        }

        for (std::size_t f = 0; f < count; ++f) {
            const int last = laneCount - 1;  // a single lane feeds both outputs
            output[f] = {y[0][f], y[last][f]};
            if (dryOut) dryOut[f] = {dryRun[0][f], dryRun[last][f]};
            if (!meter) continue;
            double inputPeak = 0.0, outputPeak = 0.0, addedPeak = 0.0;
            for (int c = 0; c < laneCount; ++c) {
                inputPeak = std::max(inputPeak, std::abs(finiteOrZero(input[f][c])));
                outputPeak = std::max(outputPeak, std::abs(y[c][f]));
                addedPeak = std::max(addedPeak, std::abs(added[c][f]));
            }
            hold(meter->input, inputPeak, meter->decay);
            hold(meter->output, outputPeak, meter->decay);
            hold(meter->difference, addedPeak, meter->decay);
            hold(meter->overload, std::max(outputPeak - 1.0, 0.0), meter->decay);
        }
    };
    if (stereo)
        finishAll.template operator()<Pair>();
    else
        finishAll.template operator()<double>();
}

void Engine::process(std::span<const Frame> input, std::span<Frame> output, std::span<Frame> dry, bool stereo,
                     VoiceMeter* meter) noexcept {
    for (std::size_t first = 0; first < input.size(); first += Lane::maxRun) {
        const std::size_t count = std::min(Lane::maxRun, input.size() - first);
        processRun(input.data() + first, output.data() + first, dry.empty() ? nullptr : dry.data() + first,
                   count, stereo, meter);
    }
}

Frame Engine::tick(Frame input, bool stereo, VoiceMeter* meter, Frame* dryOut) noexcept {
    Frame out{}, dry{};
    processRun(&input, &out, &dry, 1, stereo, meter);
    if (dryOut) *dryOut = dry;
    return out;
}

}  // namespace saturate
