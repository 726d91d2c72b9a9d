// A generated stereo test signal: drum-like transients over a logarithmic sine sweep.
#pragma once

#include <vector>

namespace saturate::tools {

// Interleaved stereo, `seconds` long at `sampleRate`; deterministic.
std::vector<double> drumsAndSweep(double sampleRate, double seconds);

}  // namespace saturate::tools
