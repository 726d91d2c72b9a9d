/*
 * Turns a run of samples into a residual through one chosen path: interpolate to that path's rate,
 * shape in place, decimate back to the base rate, then delay so that the paths line up. Stage
 * histories, pending samples and shaper state carry over between calls, so consecutive runs
 * continue one stream.
 */
#include "dsp/lane.h"

#include <cmath>

namespace saturate {
namespace {

// Delay of each path's half-band stages, in base-rate samples: 0, 63, 95, 111.
constexpr std::array<unsigned, pathCount> compensation{111, 48, 16, 0};

}  // namespace

float Lane::residual(int path, float sample, double drive, const VoicingWeights& weights) noexcept {
    float out = 0.0f;
    residuals(path, &sample, 1, &drive, &weights, true, &out);
    return out;
}

void Lane::run2x(const float* s, std::size_t count, const double* drive, const VoicingWeights* w, bool steady,
                 float* out) noexcept {
    float up[2 * maxRun];
    path2x.up1.upsample(s, count, up);
    // The shift of 1 gives two samples the drive and weights of one frame: samples 6 and 7 use
    // frame 3.
    shapes[1].run(up, 2 * count, 1, drive, w, steady, up);
    path2x.down1.downsample(up, count, out);
}

// Each decimating stage pairs the previous second half-rate sample with the current first one:
// a stage's outputs are written after its pending sample, and the stage below reads them in pairs
// from the pending one on.
void Lane::run4x(const float* s, std::size_t count, const double* drive, const VoicingWeights* w, bool steady,
                 float* out) noexcept {
    Path4x& st = path4x;
    float half[2 * maxRun + 1];
    float quarter[4 * maxRun];
    st.up1.upsample(s, count, half);
    st.up2.upsample(half, 2 * count, quarter);
    shapes[2].run(quarter, 4 * count, 2, drive, w, steady, quarter);
    // up2 and down2 together delay by 63 half-rate samples and this held one makes 64, or 32 at
    // the base rate. With the 63 of up1 and down1 that is 95, and compensation[2] adds the last
    // 16.
    half[0] = st.pending;
    st.down2.downsample(quarter, 2 * count, half + 1);
    st.pending = half[2 * count];
    st.down1.downsample(half, count, out);
}

void Lane::run8x(const float* s, std::size_t count, const double* drive, const VoicingWeights* w, bool steady,
                 float* out) noexcept {
    Path8x& st = path8x;
    float half[2 * maxRun + 1];
    float quarter[4 * maxRun + 1];
    float eighth[8 * maxRun];
    st.up1.upsample(s, count, half);
    st.up2.upsample(half, 2 * count, quarter);
    st.up3.upsample(quarter, 4 * count, eighth);
    shapes[3].run(eighth, 8 * count, 3, drive, w, steady, eighth);
    // The innermost pair delays by 63 quarter-rate samples plus this held one, 16 at the base
    // rate, so 63 + 32 + 16 = 111 and nothing is left to compensate.
    quarter[0] = st.pending2;
    st.down3.downsample(eighth, 4 * count, quarter + 1);
    st.pending2 = quarter[4 * count];
    half[0] = st.pending1;
    st.down2.downsample(quarter, 2 * count, half + 1);
    st.pending1 = half[2 * count];
    st.down1.downsample(half, count, out);
}

void Lane::residuals(int path, const float* samples, std::size_t count, const double* drive,
                     const VoicingWeights* weights, bool steady, float* out) noexcept {
    switch (path) {
    case 0:
        shapes[0].run(samples, count, 0, drive, weights, steady, out);
        break;
    case 1:
        run2x(samples, count, drive, weights, steady, out);
        break;
    case 2:
        run4x(samples, count, drive, weights, steady, out);
        break;
    default:
        run8x(samples, count, drive, weights, steady, out);
        break;
    }
    // Each path delays in its own shaper with one fixed length, which keeps that line's wrap index
    // in range.
    shapes[path].delay(out, count, compensation[path]);
}

void Lane::resetPath(int path, double sampleRate) noexcept {
    // 48000 at path 3 gives 384000, from which the shaper derives its DC blocker coefficients; its
    // reset also empties the compensation delay.
    shapes[path].reset(std::ldexp(sampleRate, path));
    switch (path) {
    case 1:
        path2x = Path2x{};
        break;
    case 2:
        path4x = Path4x{};
        break;
    case 3:
        path8x = Path8x{};
        break;
    default:
        break;
    }
}

void Lane::clearFilters() noexcept {
    dryDelay.fill(0.0);
    guardState = toneState = tapeState = lowCutState = highCutState = 0.0;
    lowSplit.fill(0.0);
    highSplit.fill(0.0);
}

}  // namespace saturate
