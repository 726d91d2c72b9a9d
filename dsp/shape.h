// The voicing blend of one oversampling path: seven anti-aliased soft clippers evaluated on the same
// driven input, returning their weighted added signal (shaped minus input), plus the path's
// compensation delay line.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dsp/voicing.h"

namespace saturate {

class Shape {
public:
    static constexpr unsigned maxDelay = 111;

    // Clears the shaper and sets it up for the oversampled rate; every voicing starts as if the
    // previous driven input had been 0.
    void reset(double rate) noexcept;

    // Most samples one call of run() takes.
    static constexpr std::size_t maxRun = 512;

    // One sample at the path's rate: x the input, drive the linear drive gain, weights the voicing blend.
    float sample(float x, double drive, const VoicingWeights& weights) noexcept;

    // count (<= maxRun) samples at the path's rate, the same as count calls of sample(). Sample n
    // belongs to base-rate frame n >> shift, whose drive and weights it uses; when steady, every
    // frame has the first one's and only those are read.
    void run(const float* x, std::size_t count, unsigned shift, const double* drive,
             const VoicingWeights* weights, bool steady, float* out) noexcept;

    // Returns the value written `length` calls earlier (length <= maxDelay; 0 passes x through).
    float delay(float x, unsigned length) noexcept;
    // The same for count samples in place.
    void delay(float* samples, std::size_t count, unsigned length) noexcept;

    // DC offset f_k(bias) removed from a biased voicing; 0 for unbiased ones.
    float dcOffset(int voicing) const noexcept { return dcOffsets[voicing]; }

    struct Kernels;  // run() for each instruction set

private:
    struct Segment {  // end point of the previous segment of one voicing
        double knee = 0.0, kneeSquared = 0.0;
        double v = 0.0;  // previous biased input
        double s = 0.0;  // sqrt(v^2 + k^2)
    };
    struct DcBlocker {  // one-pole high-pass; a == 1 means not set
        double a = 1.0, g = 0.0, input = 0.0, output = 0.0;
        // Runs chains (<= 3) blockers over count samples each, in place, side by side.
        static void runs(float* const* samples, DcBlocker* const* blockers, std::size_t chains,
                         std::size_t count) noexcept;
        static constexpr double smallestNormalFloat = 1.1754943508222875e-38;
    };

    void seed(int voicing, double drivenInput) noexcept;
    // y[from..to-1]: voicing i's mean over each segment of driven[from..to-1], running throughout.
    void segmentsOf(int i, std::size_t from, std::size_t to, const double* driven, float* y) noexcept;

    std::array<Segment, voicingCount> segments{};
    std::array<DcBlocker, voicingCount> blockers{};
    std::array<float, voicingCount> dcOffsets{};
    std::array<bool, voicingCount> active{};
    double previousInput = 0.0;
    double previousDriven = 0.0;
    std::array<float, maxDelay> delayLine{};
    unsigned delayIndex = 0;
};

}  // namespace saturate
