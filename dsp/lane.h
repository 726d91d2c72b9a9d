// One channel of the signal path: the dry delay, the filter states and the four oversampling paths
// (1x, 2x, 4x, 8x), each with its own half-band stages and shaper.
#pragma once

#include <array>
#include <cstddef>

#include "dsp/half_band.h"
#include "dsp/shape.h"

namespace saturate {

inline constexpr int pathCount = 4;
// Every path, stages plus compensation, delays the residual by this many base-rate samples.
inline constexpr unsigned latencySamples = 111;

class Lane {
public:
    // Most frames one call of residuals() takes: at 8x its stages see 8 times as many samples.
    static constexpr std::size_t maxRun = 64;

    // The added signal of one input sample through one path, delayed to latencySamples.
    float residual(int path, float sample, double drive, const VoicingWeights& weights) noexcept;

    // The same for count (<= maxRun) frames at once, frame n with drive[n] and weights[n] (when
    // steady, every frame with the first's): each stage of the path processes the whole run before
    // the next, which gives the same samples.
    void residuals(int path, const float* samples, std::size_t count, const double* drive,
                   const VoicingWeights* weights, bool steady, float* out) noexcept;

    // Clears one path's stages and shaper, set up for the path's rate 2^path * sampleRate.
    void resetPath(int path, double sampleRate) noexcept;

    // Clears the dry delay and the filter states.
    void clearFilters() noexcept;

    std::array<double, latencySamples> dryDelay{};
    double guardState = 0.0;
    double toneState = 0.0;
    double tapeState = 0.0;
    double lowCutState = 0.0;
    double highCutState = 0.0;
    std::array<double, 2> lowSplit{};  // two cascaded one-pole low-passes
    std::array<double, 2> highSplit{};

private:
    using Up = vesk::core::HalfBandOversampler2x::Interpolator;
    using Down = vesk::core::HalfBandOversampler2x::Decimator;

    struct Path2x {
        Up up1;
        Down down1;
    };
    struct Path4x {
        Up up1, up2;
        Down down1, down2;
        float pending = 0.0f;  // the previous call's second half-rate sample
    };
    struct Path8x {
        Up up1, up2, up3;
        Down down1, down2, down3;
        float pending1 = 0.0f, pending2 = 0.0f;
    };

    void run2x(const float* s, std::size_t count, const double* drive, const VoicingWeights* w, bool steady,
               float* out) noexcept;
    void run4x(const float* s, std::size_t count, const double* drive, const VoicingWeights* w, bool steady,
               float* out) noexcept;
    void run8x(const float* s, std::size_t count, const double* drive, const VoicingWeights* w, bool steady,
               float* out) noexcept;

    std::array<Shape, pathCount> shapes{};
    Path2x path2x{};
    Path4x path4x{};
    Path8x path8x{};
};

}  // namespace saturate
