// The signal path: per lane a dry path delayed by 111 samples and a saturation path whose added
// signal (the residual) is shaped, band-weighted, cut and added back. Processes runs of frames in
// double precision: the oversampling stages and shapers take a whole run at a time, the
// recurrences go frame by frame, and the result is the same as one frame per call. All state is
// inline and nothing allocates or locks after construction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "dsp/lane.h"
#include "dsp/linear_gain_ramp.h"
#include "dsp/voice_meter.h"
#include "params/parameters.h"

namespace saturate {

using Frame = std::array<double, 2>;

class Engine {
public:
    using Shape = saturate::Shape;
    using Lane = saturate::Lane;

    // Parameter ramps and the crossfade of an oversampling switch last this long.
    static constexpr double rampSeconds = 0.015;
    // A new oversampling path runs unheard this many samples before it fades in.
    static constexpr int settleSamples = 230;

    // Resets everything for a sample rate and parameter set; every ramp jumps to its value.
    void prepare(double sampleRate, const ParamSet& values) noexcept;

    // One parameter has a new normalized value (already sanitised).
    void applyParam(Param param, double value) noexcept;

    // Processes one frame. With stereo false only lane 0 runs and both outputs are equal.
    // meter (may be null) receives peaks; dry (may be null) receives the input delayed by 111 samples.
    Frame tick(Frame input, bool stereo, VoiceMeter* meter, Frame* dry) noexcept;

    // Processes input.size() frames, as that many ticks would: output (and dry, unless empty) must
    // hold as many frames.
    void process(std::span<const Frame> input, std::span<Frame> output, std::span<Frame> dry, bool stereo,
                 VoiceMeter* meter) noexcept;

    // Recomputes the low (0) or high (1) cut from its frequency value; ramps unless immediate.
    void retuneCut(int which, bool immediate) noexcept;

    int currentQuality() const noexcept { return quality; }
    bool switching() const noexcept { return nextQuality != quality; }
    std::uint32_t rampSteps() const noexcept { return rampLength; }

private:
    struct Gains {
        // Linear gains: of Drive, of Output, of Boost; the residual's fade-in over the first quarter of
        // Drive's travel; Compensate's output reduction as Drive rises.
        double drive, output, boost, fadeIn, compensation;
    };
    // Gains of the last parameter values seen.
    class GainCache {
    public:
        const Gains& of(double driveValue, double outputValue, double boostValue,
                        double compensateValue) noexcept;

    private:
        bool valid = false;
        std::array<double, 4> inputs{};
        Gains gains{};
    };

    struct FrameControls;  // everything one frame's lanes share
    struct FramePaths;     // the oversampling paths of one frame, and its place in the dry delay
    struct Run;            // the controls of a run of frames
    void controlsOf(FrameControls& k, double& drive, VoicingWeights& weights) noexcept;
    void pathsOf(FramePaths& paths) noexcept;  // advances a switch
    bool ramping() const noexcept;
    template <class V>
    void front(const Frame* input, const Run& run, float (*shaperInput)[Lane::maxRun],
               double (*dry)[Lane::maxRun]) noexcept;
    void residuals(Lane& lane, const Run& run, const float* shaperInput, double* residual) noexcept;
    template <class V>
    struct Tail;  // the filter states after the shaper, of one lane (double) or both (a pair)
    template <class V, bool steady>
    void finishRun(const Run& run, const V* residual, const V* dry, V* y, V* added) noexcept;
    void processRun(const Frame* input, Frame* output, Frame* dry, std::size_t count, bool stereo,
                    VoiceMeter* meter) noexcept;
    void chooseQuality(FramePaths& paths) noexcept;
    void finishFrame(bool twoPaths) noexcept;
    static void hold(float& held, double value, float decay) noexcept;

    std::array<Lane, 2> lanes{};
    GainCache gains{};
    ParamTable<vesk::core::LinearGainRamp> paramRamps{};
    std::array<vesk::core::LinearGainRamp, voicingCount> voiceRamps{};
    std::array<vesk::core::LinearGainRamp, 2> cutCoef{};
    std::array<vesk::core::LinearGainRamp, 2> cutEnable{};
    ParamSet values = defaults;
    std::uint32_t rampLength = 0;
    std::uint32_t dryIndex = 0;
    double guardCoef = 0.0, toneCoef = 0.0, lowSplitCoef = 0.0, highSplitCoef = 0.0, tapeCoef = 0.0;
    double sampleRate = 48000.0;
    int quality = 0, targetQuality = 0, nextQuality = 0;
    int settle = 0, fade = 0;
};

}  // namespace saturate
