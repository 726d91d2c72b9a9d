#include "dsp/shape.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/isa.h"

namespace saturate {
namespace {

constexpr double dcBlockerHz = 12.0;

float finiteOrZero(float v) noexcept { return std::isfinite(v) ? v : 0.0f; }

constexpr std::array<int, 3> biasedVoicings = [] {
    std::array<int, 3> found{};
    std::size_t n = 0;
    for (int i = 0; i < voicingCount; ++i)
        if (voicings[i].bias != 0.0) found[n++] = i;
    return found;
}();

// The voicing's segment end points of a run: v[n + 1] and s[n + 1] for driven input n, with v[0]
// and s[0] the previous ones; then y[n], the mean of f over the segment from n to n + 1. No value
// depends on another of the same loop, so each loop vectorises; the results are those of sample().
struct Segments {
    const double* driven;
    std::size_t count;
    double negativeGain, bias, knee, kneeSquared;
    double* v;  // count + 1
    double* s;  // count + 1
    float* y;   // count
};

[[gnu::always_inline]] inline void segmentsScalar(const Segments& g, std::size_t from) noexcept {
    for (std::size_t n = from; n < g.count; ++n) {
        const double d = g.driven[n];
        const double u = d < 0.0 ? d * g.negativeGain : d;
        const double v = finiteOrZero(static_cast<float>(u + g.bias));
        g.v[n + 1] = v;
        g.s[n + 1] = std::sqrt(v * v + g.kneeSquared);
    }
    for (std::size_t n = from; n < g.count; ++n)
        g.y[n] =
            static_cast<float>(g.knee * std::clamp((g.v[n] + g.v[n + 1]) / (g.s[n] + g.s[n + 1]), -1.0, 1.0));
}

void segmentsBaseline(const Segments& g) noexcept { segmentsScalar(g, 0); }

// Four samples per step. Every operation is the scalar one (no fused multiply-add), and for the
// finite values that occur min/max equal the clamp; the finiteness test is on the float's bits.
[[gnu::target("avx2")]] void segmentsAvx2(const Segments& g) noexcept {
    const __m256d zero = _mm256_setzero_pd(), negativeGain = _mm256_set1_pd(g.negativeGain);
    const __m256d bias = _mm256_set1_pd(g.bias), kneeSquared = _mm256_set1_pd(g.kneeSquared);
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF), infinity = _mm_set1_epi32(0x7F800000);
    std::size_t n = 0;
    for (; n + 4 <= g.count; n += 4) {
        const __m256d d = _mm256_loadu_pd(g.driven + n);
        const __m256d u =
            _mm256_blendv_pd(d, _mm256_mul_pd(d, negativeGain), _mm256_cmp_pd(d, zero, _CMP_LT_OQ));
        const __m128 f = _mm256_cvtpd_ps(_mm256_add_pd(u, bias));
        const __m128i bits = _mm_castps_si128(f);
        const __m128i finite = _mm_cmpgt_epi32(infinity, _mm_and_si128(bits, magnitude));
        const __m256d v = _mm256_cvtps_pd(_mm_castsi128_ps(_mm_and_si128(bits, finite)));
        _mm256_storeu_pd(g.v + n + 1, v);
        _mm256_storeu_pd(g.s + n + 1, _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(v, v), kneeSquared)));
    }
    const std::size_t vectorEnd = n;
    const __m256d one = _mm256_set1_pd(1.0), minusOne = _mm256_set1_pd(-1.0), knee = _mm256_set1_pd(g.knee);
    for (n = 0; n + 4 <= vectorEnd; n += 4) {
        const __m256d sumV = _mm256_add_pd(_mm256_loadu_pd(g.v + n), _mm256_loadu_pd(g.v + n + 1));
        const __m256d sumS = _mm256_add_pd(_mm256_loadu_pd(g.s + n), _mm256_loadu_pd(g.s + n + 1));
        const __m256d slope = _mm256_max_pd(_mm256_min_pd(_mm256_div_pd(sumV, sumS), one), minusOne);
        _mm_storeu_ps(g.y + n, _mm256_cvtpd_ps(_mm256_mul_pd(knee, slope)));
    }
    segmentsScalar(g, vectorEnd);
}

// Eight samples per step, the same operations as segmentsAvx2. GCC 12's own AVX-512 intrinsics
// start from an "undefined" register that its flow analysis reports as maybe uninitialized.
#pragma GCC diagnostic push
#if !defined(__clang__)  // GCC's own warning; clang has no such group
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::target("avx512f")]] void segmentsAvx512(const Segments& g) noexcept {
    const __m512d zero = _mm512_setzero_pd(), negativeGain = _mm512_set1_pd(g.negativeGain);
    const __m512d bias = _mm512_set1_pd(g.bias), kneeSquared = _mm512_set1_pd(g.kneeSquared);
    const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF), infinity = _mm256_set1_epi32(0x7F800000);
    std::size_t n = 0;
    for (; n + 8 <= g.count; n += 8) {
        const __m512d d = _mm512_loadu_pd(g.driven + n);
        const __mmask8 negative = _mm512_cmp_pd_mask(d, zero, _CMP_LT_OQ);
        const __m512d u = _mm512_mask_blend_pd(negative, d, _mm512_mul_pd(d, negativeGain));
        const __m256 f = _mm512_maskz_cvtpd_ps(0xFF, _mm512_add_pd(u, bias));
        const __m256i bits = _mm256_castps_si256(f);
        const __m256i finite = _mm256_cmpgt_epi32(infinity, _mm256_and_si256(bits, magnitude));
        const __m512d v = _mm512_cvtps_pd(_mm256_castsi256_ps(_mm256_and_si256(bits, finite)));
        _mm512_storeu_pd(g.v + n + 1, v);
        const __m512d q = _mm512_add_pd(_mm512_mul_pd(v, v), kneeSquared);
        _mm512_storeu_pd(g.s + n + 1, _mm512_maskz_sqrt_pd(0xFF, q));
    }
    const std::size_t vectorEnd = n;
    const __m512d one = _mm512_set1_pd(1.0), minusOne = _mm512_set1_pd(-1.0), knee = _mm512_set1_pd(g.knee);
    for (n = 0; n + 8 <= vectorEnd; n += 8) {
        const __m512d sumV = _mm512_add_pd(_mm512_loadu_pd(g.v + n), _mm512_loadu_pd(g.v + n + 1));
        const __m512d sumS = _mm512_add_pd(_mm512_loadu_pd(g.s + n), _mm512_loadu_pd(g.s + n + 1));
        const __m512d slope = _mm512_max_pd(_mm512_min_pd(_mm512_div_pd(sumV, sumS), one), minusOne);
        _mm256_storeu_ps(g.y + n, _mm512_maskz_cvtpd_ps(0xFF, _mm512_mul_pd(knee, slope)));
    }
    segmentsScalar(g, vectorEnd);
}
#pragma GCC diagnostic pop

using SegmentsKernel = void (*)(const Segments&) noexcept;

const SegmentsKernel segmentsKernel =
    forHostIsa<SegmentsKernel>(segmentsBaseline, segmentsAvx2, segmentsAvx512);

}  // namespace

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
    float out = 0.0f;
    run(&x, 1, 0, &drive, &weights, true, &out);
    return out;
}

void Shape::segmentsOf(int i, std::size_t from, std::size_t to, const double* driven, float* y) noexcept {
    const Voicing& voicing = voicings[i];
    Segment& seg = segments[i];
    const std::size_t count = to - from;
    double v[maxRun + 1], s[maxRun + 1];
    v[0] = seg.v;
    s[0] = seg.s;
    segmentsKernel({driven + from, count, voicing.negativeGain, voicing.bias, seg.knee, seg.kneeSquared, v, s,
                    y + from});
    seg.v = v[count];
    seg.s = s[count];
}

// The body of run(), compiled once per instruction set below: its loops over samples vectorise,
// each sample keeping the scalar order of operations.
struct Shape::Kernels {
    [[gnu::always_inline]] static inline void run(Shape& shape, const float* x, std::size_t count,
                                                  unsigned shift, const double* drive,
                                                  const VoicingWeights* weights, bool steady,
                                                  float* out) noexcept;
    static void runBaseline(Shape& s, const float* x, std::size_t count, unsigned shift, const double* drive,
                            const VoicingWeights* weights, bool steady, float* out) noexcept {
        run(s, x, count, shift, drive, weights, steady, out);
    }
    [[gnu::target("avx2")]] static void runAvx2(Shape& s, const float* x, std::size_t count, unsigned shift,
                                                const double* drive, const VoicingWeights* weights,
                                                bool steady, float* out) noexcept {
        run(s, x, count, shift, drive, weights, steady, out);
    }
    [[gnu::target("avx512f")]] static void runAvx512(Shape& s, const float* x, std::size_t count,
                                                     unsigned shift, const double* drive,
                                                     const VoicingWeights* weights, bool steady,
                                                     float* out) noexcept {
        run(s, x, count, shift, drive, weights, steady, out);
    }
};

namespace {

using RunKernel = void (*)(Shape&, const float*, std::size_t, unsigned, const double*, const VoicingWeights*,
                           bool, float*) noexcept;

const RunKernel runKernel =
    forHostIsa<RunKernel>(Shape::Kernels::runBaseline, Shape::Kernels::runAvx2, Shape::Kernels::runAvx512);

}  // namespace

void Shape::run(const float* x, std::size_t count, unsigned shift, const double* drive,
                const VoicingWeights* weights, bool steady, float* out) noexcept {
    if (count > 0) runKernel(*this, x, count, shift, drive, weights, steady, out);
}

// The blockers over a run: out[n] = g (x[n] - x[n - 1]) + a out[n - 1], any |out| below the
// smallest normal float taken as 0. The differences are formed for the whole run first; the
// recursions then run side by side in the lanes of one vector and without the test, which changes
// nothing unless some out[n] falls in the flushed range (other than +0): only then is that
// blocker's run done again with the test at every step.
[[gnu::always_inline]] inline void Shape::DcBlocker::runs(float* const* samples, DcBlocker* const* blockers,
                                                          std::size_t chains, std::size_t count) noexcept {
    using Lanes = double __attribute__((vector_size(32)));
    using Bits = std::uint64_t __attribute__((vector_size(32)));
    using Mask = std::int64_t __attribute__((vector_size(32)));
    static_assert(biasedVoicings.size() <= 4);
    Lanes y[maxRun];  // the differences, then the outputs
    Lanes a{}, state{};
    for (std::size_t b = 0; b < chains; ++b) {
        const DcBlocker& k = *blockers[b];
        double x[maxRun + 1], difference[maxRun];
        x[0] = k.input;
        for (std::size_t n = 0; n < count; ++n) x[n + 1] = samples[b][n];
        for (std::size_t n = 0; n < count; ++n) difference[n] = k.g * (x[n + 1] - x[n]);
        for (std::size_t n = 0; n < count; ++n) y[n][b] = difference[n];
        a[b] = k.a;
        state[b] = k.output;
    }
    for (std::size_t b = chains; b < 4; ++b)
        for (std::size_t n = 0; n < count; ++n) y[n][b] = 0.0;

    constexpr std::uint64_t flushedBelow = std::bit_cast<std::uint64_t>(smallestNormalFloat);
    constexpr std::uint64_t magnitude = ~(std::uint64_t{1} << 63);
    Mask flushes{};
    for (std::size_t n = 0; n < count; ++n) {
        y[n] = state = y[n] + a * state;
        Bits bits;
        std::memcpy(&bits, &state, sizeof bits);
        flushes |= ((bits & magnitude) < flushedBelow) & (bits != 0);
    }

    for (std::size_t b = 0; b < chains; ++b) {
        DcBlocker& k = *blockers[b];
        if (flushes[b] != 0) {
            double o = k.output, previous = k.input;
            for (std::size_t n = 0; n < count; ++n) {
                const double x = samples[b][n];
                o = k.g * (x - previous) + k.a * o;
                previous = x;
                if (std::abs(o) < smallestNormalFloat) o = 0.0;
                y[n][b] = o;
            }
        }
        k.input = samples[b][count - 1];
        k.output = y[count - 1][b];
        for (std::size_t n = 0; n < count; ++n) samples[b][n] = static_cast<float>(y[n][b]);
    }
}

void Shape::Kernels::run(Shape& shape, const float* x, std::size_t count, unsigned shift, const double* drive,
                         const VoicingWeights* weights, bool steadyRun, float* out) noexcept {
    double input[maxRun + 1], driven[maxRun], halfSampleLate[maxRun], sum[maxRun];
    input[0] = shape.previousInput;
    for (std::size_t n = 0; n < count; ++n) input[n + 1] = x[n];
    for (std::size_t n = 0; n < count; ++n) {
        halfSampleLate[n] = (input[n] + input[n + 1]) / 2.0;
        sum[n] = 0.0;
    }
    if (steadyRun)
        for (std::size_t n = 0; n < count; ++n) driven[n] = drive[0] * input[n + 1];
    else
        for (std::size_t n = 0; n < count; ++n) driven[n] = drive[n >> shift] * input[n + 1];
    shape.previousInput = input[count];

    // Each voicing's shaped samples where it runs: biased voicings always, the others where their
    // weight (set per frame) is not zero; 0 where it does not run.
    const std::size_t perFrame = std::size_t{1} << shift;
    bool steady = true;  // the usual case: one blend for the whole run
    for (std::size_t n = perFrame; n < count && steady && !steadyRun; n += perFrame)
        steady = weights[n >> shift] == weights[0];
    float shaped[voicingCount][maxRun];
    std::array<bool, voicingCount> runs{};
    for (int i = 0; i < voicingCount; ++i) {
        const bool biased = voicings[i].bias != 0.0;
        auto on = [&](std::size_t n) { return biased || weights[n >> shift][i] != 0.0; };
        for (std::size_t n = 0; n < count;) {
            std::size_t end = steady ? count : n + perFrame;
            if (!on(n)) {  // a voicing off for the whole run is not read at all
                end = std::min(end, count);
                if (!steady) std::fill(shaped[i] + n, shaped[i] + end, 0.0f);
                shape.active[i] = false;
                n = end;
                continue;
            }
            while (end < count && on(end)) end += perFrame;
            end = std::min(end, count);
            if (!biased && !shape.active[i]) shape.seed(i, n == 0 ? shape.previousDriven : driven[n - 1]);
            shape.segmentsOf(i, n, end, driven, shaped[i]);
            shape.active[i] = runs[i] = true;
            n = end;
        }
    }

    // The biased voicings lose their DC offset and pass their blockers.
    float* blocked[biasedVoicings.size()];
    DcBlocker* blockers[biasedVoicings.size()];
    std::size_t chains = 0;
    for (const int i : biasedVoicings) {
        const double offset = shape.dcOffsets[i];
        for (std::size_t n = 0; n < count; ++n)
            shaped[i][n] = static_cast<float>(static_cast<double>(shaped[i][n]) - offset);
        if (shape.blockers[i].a == 1.0) continue;
        blocked[chains] = shaped[i];
        blockers[chains++] = &shape.blockers[i];
    }
    DcBlocker::runs(blocked, blockers, chains, count);

    // In voicing order. A sample where the voicing is silent adds (0 - m) * 0, a zero of either sign,
    // which leaves the sum as it is: the sum starts at +0 and so is never -0.
    for (int i = 0; i < voicingCount; ++i) {
        if (!runs[i]) continue;
        if (steady) {
            // A weight of 0 adds only zeros to the finite sums, which changes no bit.
            const double w = weights[0][i];
            if (w == 0.0) continue;
            for (std::size_t n = 0; n < count; ++n) sum[n] += (shaped[i][n] - halfSampleLate[n]) * w;
        } else {
            double weight[maxRun];
            for (std::size_t n = 0; n < count; ++n) weight[n] = weights[n >> shift][i];
            for (std::size_t n = 0; n < count; ++n) sum[n] += (shaped[i][n] - halfSampleLate[n]) * weight[n];
        }
    }
    shape.previousDriven = driven[count - 1];
    for (std::size_t n = 0; n < count; ++n) out[n] = static_cast<float>(sum[n]);
}

float Shape::delay(float x, unsigned length) noexcept {
    delay(&x, 1, length);
    return x;
}

void Shape::delay(float* samples, std::size_t count, unsigned length) noexcept {
    if (length == 0) return;
    while (count > 0) {
        const std::size_t n = std::min<std::size_t>(count, length - delayIndex);
        std::swap_ranges(samples, samples + n, delayLine.begin() + delayIndex);
        delayIndex = delayIndex + n == length ? 0 : static_cast<unsigned>(delayIndex + n);
        samples += n;
        count -= n;
    }
}

}  // namespace saturate
