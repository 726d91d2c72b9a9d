// Half-band 2x resampling with one fixed 127-tap FIR, split into an interpolator and a decimator.
// Only the 32 odd-phase taps are stored; the centre tap is 0.5 and the other even taps are 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// vesk::core: the DSP building blocks that know nothing of this plug-in (resampling filters, gain
// ramps); the engine in saturate assembles them.
namespace vesk::core {

class HalfBandOversampler2x {
public:
    // Two samples at the higher rate; first is the earlier one.
    struct SamplePair {
        float first = 0.0f;
        float second = 0.0f;
    };

    // Odd-phase taps from the outermost (c0) to the one next to the centre (c31); they sum to 0.25.
    static constexpr std::array<double, 32> coefficients{
        -3.825774739812414e-06, 1.1177964390691182e-05, -2.3985927172852215e-05, 4.454592912813675e-05,
        -7.571966462655243e-05, 0.00012099676092948663, -0.0001845536281468938,  0.00027130844547839083,
        -0.0003869731634927222, 0.0005381049224794662,  -0.0007321613636799996,  0.0009775671352431578,
        -0.0012838027727896085, 0.0016615325619527164,  -0.0021227957921737275,  0.0026812973846759036,
        -0.003352851639571798,  0.004156061079553443,   -0.005113358876930526,   0.006252622849239426,
        -0.007609710316529687,  0.00923252527519306,    -0.011187739795030694,   0.013572342655599581,
        -0.0165345011766723,    0.020313738561585745,   -0.025324973601104788,   0.032354605189199595,
        -0.043092668418814754,  0.06194197708931595,    -0.1050633908428992,     0.3179626089504112,
    };

    // The last 64 inputs, newest first in a contiguous window (see push).
    class History {
    public:
        void clear() noexcept { *this = History{}; }
        void push(float x) noexcept;
        // sum over j of c[j] * (h[j] + h[63 - j]), in double precision.
        double oddPhaseSum() const noexcept;
        // h[j], the input j calls ago (0 = newest), j < 64.
        float at(unsigned j) const noexcept { return history[position + j]; }

    private:
        std::array<float, 128> history{};   // each input at p and p + 64
        std::array<double, 128> doubles{};  // the same, as double; irregular inputs stored as 0
        std::uint64_t position = 0;         // moves backwards, so the newest input leads the window
        std::uint64_t irregular = 0;        // bit set per subnormal, infinite or NaN input in the window
    };

    // Largest number of outputs one call of the block functions below computes in one piece.
    static constexpr std::size_t maxRun = 512;

    // out[n] = sum over j of c[j] * (x[n + 63 - j] + x[n + j]) for n < count: the odd-phase sum of
    // the 64-sample window ending at x[n + 63]. Each output keeps the summation order of
    // History::oddPhaseSum, so computing many at once (vectorised over n) changes no bit.
    static void oddPhaseSums(const double* x, std::size_t count, double* out) noexcept;

    // One input sample -> two output samples, 31.5 input samples late.
    class Interpolator {
    public:
        SamplePair upsample(float x) noexcept;
        // count inputs -> 2 * count outputs in time order (first, second of each input).
        void upsample(const float* x, std::size_t count, float* out) noexcept;
        void clear() noexcept { *this = Interpolator{}; }

    private:
        std::array<double, 63> recent{};  // the last 63 inputs, oldest first, converted exactly
    };

    // Two input samples -> one output sample; the output stands 31.5 output samples before the pair's first.
    class Decimator {
    public:
        float downsample(SamplePair pair) noexcept;
        // count pairs (x[2n], x[2n + 1]) -> count outputs.
        void downsample(const float* x, std::size_t count, float* out) noexcept;
        void clear() noexcept { *this = Decimator{}; }

    private:
        std::array<double, 63> recentFirsts{};  // the last 63 first elements, oldest first
        std::array<float, 32> seconds{};        // the last 32 second elements, oldest first
    };
};

}  // namespace vesk::core
