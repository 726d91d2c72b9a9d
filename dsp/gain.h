// Decibel gain and the interpolation used throughout the signal path.
#pragma once

#include <cmath>

namespace saturate {

// 20 * log10(2): a gain of 2^(dB / this) is the gain of dB decibels.
inline constexpr double decibelsPerOctave = 6.020599913279624;

inline double gain(double decibels) noexcept { return std::exp2(decibels / decibelsPerOctave); }

// a + t * (b - a), monotonic in t and exactly b at t = 1.
inline constexpr double lerp(double a, double b, double t) noexcept { return t == 1.0 ? b : a + t * (b - a); }

}  // namespace saturate
