#include "dsp/half_band.h"

#include <bit>

namespace vesk::core {

namespace {

using Oversampler = HalfBandOversampler2x;

// Subnormal (zero exponent, non-zero mantissa), infinite or NaN, judged on the bits so that
// flush-to-zero or denormals-are-zero modes cannot change the verdict.
bool isIrregular(float x) noexcept {
    const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu;
    return magnitude - 1u < 0x007FFFFFu || magnitude >= 0x7F800000u;
}

// sum over j of c[j] * (w[j] + w[63 - j]). The mirrored pairs are formed first (one reversed
// stream, which vectorises), then reduced with four partial sums over j mod 4 combined as
// (s0 + s1) + (s2 + s3): an explicit order the compiler may keep in vector lanes without
// reassociating. Floats convert to double exactly, so float and double windows holding the same
// regular samples give bit-identical sums.
template <class Sample>
double oddPhaseSumOf(const Sample* w) noexcept {
    constexpr const auto& c = Oversampler::coefficients;
    double pairs[32];
    for (unsigned j = 0; j < 32; ++j) pairs[j] = static_cast<double>(w[j]) + static_cast<double>(w[63 - j]);
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (unsigned j = 0; j < 32; j += 4) {
        s0 += c[j] * pairs[j];
        s1 += c[j + 1] * pairs[j + 1];
        s2 += c[j + 2] * pairs[j + 2];
        s3 += c[j + 3] * pairs[j + 3];
    }
    return (s0 + s1) + (s2 + s3);
}

}  // namespace

void HalfBandOversampler2x::History::push(float x) noexcept {
    position = (position + 63) & 63;
    const bool odd = isIrregular(x);
    irregular = (irregular << 1) | static_cast<std::uint64_t>(odd);
    const double converted = odd ? 0.0 : static_cast<double>(x);
    history[position] = x;
    history[position + 64] = x;
    doubles[position] = converted;
    doubles[position + 64] = converted;
}

double HalfBandOversampler2x::History::oddPhaseSum() const noexcept {
    // The double copy holds 0 for irregular inputs, so it is only exact while none is in the window.
    if (irregular != 0) return oddPhaseSumOf(history.data() + position);
    return oddPhaseSumOf(doubles.data() + position);
}

HalfBandOversampler2x::SamplePair HalfBandOversampler2x::Interpolator::upsample(float x) noexcept {
    history.push(x);
    return {static_cast<float>(2.0 * history.oddPhaseSum()), history.at(31)};
}

float HalfBandOversampler2x::Decimator::downsample(SamplePair pair) noexcept {
    history.push(pair.first);
    const double odd = history.oddPhaseSum();
    // The centre tap (0.5) meets the second element of the pair 32 calls back.
    const float delayed = seconds[secondPosition];
    seconds[secondPosition] = pair.second;
    secondPosition = (secondPosition + 1) & 31;
    return static_cast<float>(0.5 * static_cast<double>(delayed) + odd);
}

}  // namespace vesk::core
