#include "dsp/half_band.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dsp/isa.h"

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

// Eight outputs at a time, each in its own vector lane with exactly the scalar order of
// oddPhaseSumOf; then the remainder one by one. Compiled once per instruction set below.
using Eight = double __attribute__((vector_size(64)));

// c * (a[0..7] + b[0..7]), the product of one tap with eight mirrored pairs.
[[gnu::always_inline]] inline void addTap(Eight& sum, double c, const double* a, const double* b) noexcept {
    Eight newer, older;
    std::memcpy(&newer, a, sizeof newer);
    std::memcpy(&older, b, sizeof older);
    sum += c * (newer + older);
}

[[gnu::always_inline]] inline void oddPhaseSumsBody(const double* x, std::size_t count,
                                                    double* out) noexcept {
    constexpr const auto& c = Oversampler::coefficients;
    std::size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        const double* w = x + n;  // w[63 - j] is h[j] of output n
        Eight s0{}, s1{}, s2{}, s3{};
        for (unsigned j = 0; j < 32; j += 4) {
            addTap(s0, c[j], w + 63 - j, w + j);
            addTap(s1, c[j + 1], w + 62 - j, w + j + 1);
            addTap(s2, c[j + 2], w + 61 - j, w + j + 2);
            addTap(s3, c[j + 3], w + 60 - j, w + j + 3);
        }
        const Eight sum = (s0 + s1) + (s2 + s3);
        std::memcpy(out + n, &sum, sizeof sum);
    }
    for (; n < count; ++n) {
        double window[64];  // newest first, as History keeps it
        for (unsigned j = 0; j < 64; ++j) window[j] = x[n + 63 - j];
        out[n] = oddPhaseSumOf(window);
    }
}

[[gnu::target("avx512f")]] void oddPhaseSumsAvx512(const double* x, std::size_t count, double* out) noexcept {
    oddPhaseSumsBody(x, count, out);
}
[[gnu::target("avx2")]] void oddPhaseSumsAvx2(const double* x, std::size_t count, double* out) noexcept {
    oddPhaseSumsBody(x, count, out);
}
void oddPhaseSumsBaseline(const double* x, std::size_t count, double* out) noexcept {
    oddPhaseSumsBody(x, count, out);
}

using SumsKernel = void (*)(const double*, std::size_t, double*) noexcept;

const SumsKernel sumsKernel =
    saturate::forHostIsa<SumsKernel>(oddPhaseSumsBaseline, oddPhaseSumsAvx2, oddPhaseSumsAvx512);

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

void HalfBandOversampler2x::oddPhaseSums(const double* x, std::size_t count, double* out) noexcept {
    sumsKernel(x, count, out);
}

// Floats convert to double exactly (subnormals and non-finite values included), so one double
// window serves every input; a non-finite input spoils exactly the 64 sums whose window holds it.
void HalfBandOversampler2x::Interpolator::upsample(const float* x, std::size_t count, float* out) noexcept {
    double window[63 + maxRun];
    double sums[maxRun];
    while (count > 0) {
        const std::size_t n = count < maxRun ? count : maxRun;
        std::copy(recent.begin(), recent.end(), window);
        for (std::size_t i = 0; i < n; ++i) window[63 + i] = static_cast<double>(x[i]);
        oddPhaseSums(window, n, sums);
        for (std::size_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<float>(2.0 * sums[i]);
            out[2 * i + 1] = static_cast<float>(window[32 + i]);  // h[31]: the input 31 calls ago
        }
        std::copy(window + n, window + n + 63, recent.begin());
        x += n;
        out += 2 * n;
        count -= n;
    }
}

HalfBandOversampler2x::SamplePair HalfBandOversampler2x::Interpolator::upsample(float x) noexcept {
    float out[2];
    upsample(&x, 1, out);
    return {out[0], out[1]};
}

void HalfBandOversampler2x::Decimator::downsample(const float* x, std::size_t count, float* out) noexcept {
    double window[63 + maxRun];
    double sums[maxRun];
    float delayed[32 + maxRun];
    while (count > 0) {
        const std::size_t n = count < maxRun ? count : maxRun;
        std::copy(recentFirsts.begin(), recentFirsts.end(), window);
        std::copy(seconds.begin(), seconds.end(), delayed);
        for (std::size_t i = 0; i < n; ++i) {
            window[63 + i] = static_cast<double>(x[2 * i]);
            delayed[32 + i] = x[2 * i + 1];
        }
        oddPhaseSums(window, n, sums);
        // The centre tap (0.5) meets the second element of the pair 32 calls back.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(0.5 * static_cast<double>(delayed[i]) + sums[i]);
        std::copy(window + n, window + n + 63, recentFirsts.begin());
        std::copy(delayed + n, delayed + n + 32, seconds.begin());
        x += 2 * n;
        out += n;
        count -= n;
    }
}

float HalfBandOversampler2x::Decimator::downsample(SamplePair pair) noexcept {
    const float x[2] = {pair.first, pair.second};
    float out = 0.0f;
    downsample(x, 1, &out);
    return out;
}

}  // namespace vesk::core
