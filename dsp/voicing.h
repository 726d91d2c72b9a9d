// The seven voicings: one family of soft clippers f(v) = k v / sqrt(v^2 + k^2) with a knee k,
// a bias and, for Tube and Diode, a different gain on the negative half.
#pragma once

#include <array>

namespace saturate {

inline constexpr int voicingCount = 7;

struct Voicing {
    float knee;           // clipping level k, stored in single precision
    double bias;          // added to the driven input; biased voicings run a DC blocker
    double negativeGain;  // applied to negative driven input before the bias
};

inline constexpr std::array<Voicing, voicingCount> voicings{{
    {1.12f, 0.00, 1.00},  // Round
    {1.27f, 0.46, 0.76},  // Tube
    {1.02f, 0.00, 1.00},  // Tape (also darkened by the engine)
    {0.91f, 0.23, 1.00},  // Warm
    {0.70f, 0.00, 1.00},  // Transistor
    {0.44f, 0.15, 1.26},  // Diode
    {0.54f, 0.00, 1.00},  // Edge
}};

inline constexpr int tapeVoicing = 2;

// Weight of each voicing in the blend, 0..1.
using VoicingWeights = std::array<double, voicingCount>;

}  // namespace saturate
