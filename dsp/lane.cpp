#include "dsp/lane.h"

#include <cmath>

namespace saturate {
namespace {

// Delay of each path's half-band stages, in base-rate samples: 0, 63, 95, 111.
constexpr std::array<unsigned, pathCount> compensation{111, 48, 16, 0};

}  // namespace

Lane::Pair Lane::shapePair(int path, Pair p, double drive, const VoicingWeights& w) noexcept {
    Shape& shape = shapes[path];
    const float first = shape.sample(p.first, drive, w);
    return {first, shape.sample(p.second, drive, w)};
}

float Lane::run2x(float s, double drive, const VoicingWeights& w) noexcept {
    Path2x& st = path2x;
    return st.down1.downsample(shapePair(1, st.up1.upsample(s), drive, w));
}

// The decimating stages pair the previous call's second half-rate sample with the current first one,
// which makes the cascade's delay a whole number of base-rate samples.
float Lane::run4x(float s, double drive, const VoicingWeights& w) noexcept {
    Path4x& st = path4x;
    const Pair u = st.up1.upsample(s);
    const float a = st.down2.downsample(shapePair(2, st.up2.upsample(u.first), drive, w));
    const float b = st.down2.downsample(shapePair(2, st.up2.upsample(u.second), drive, w));
    const float y = st.down1.downsample({st.pending, a});
    st.pending = b;
    return y;
}

float Lane::shapeAt8x(float q, double drive, const VoicingWeights& w) noexcept {
    return path8x.down3.downsample(shapePair(3, path8x.up3.upsample(q), drive, w));
}

float Lane::run8x(float s, double drive, const VoicingWeights& w) noexcept {
    Path8x& st = path8x;
    const Pair u = st.up1.upsample(s);
    float halfRate[2];
    for (int i = 0; i < 2; ++i) {
        const Pair q = st.up2.upsample(i == 0 ? u.first : u.second);
        const float g1 = shapeAt8x(q.first, drive, w);
        const float g2 = shapeAt8x(q.second, drive, w);
        halfRate[i] = st.down2.downsample({st.pending2, g1});
        st.pending2 = g2;
    }
    const float y = st.down1.downsample({st.pending1, halfRate[0]});
    st.pending1 = halfRate[1];
    return y;
}

float Lane::residual(int path, float sample, double drive, const VoicingWeights& weights) noexcept {
    float y = 0.0f;
    switch (path) {
    case 0:
        y = shapes[0].sample(sample, drive, weights);
        break;
    case 1:
        y = run2x(sample, drive, weights);
        break;
    case 2:
        y = run4x(sample, drive, weights);
        break;
    default:
        y = run8x(sample, drive, weights);
        break;
    }
    return shapes[path].delay(y, compensation[path]);
}

void Lane::resetPath(int path, double sampleRate) noexcept {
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
