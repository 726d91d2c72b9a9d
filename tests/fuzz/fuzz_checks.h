// What every fuzzer checks cheaply after decoding: values that can reach the engine are finite and
// within 0..1. A broken invariant aborts with a message, which libFuzzer reports as a crash and
// saves the input. Also the parameter blocks the state fuzzers compare against.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "params/parameters.h"
#include "params/state_codec.h"

namespace saturate::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline bool normalized(double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; }

inline void requireNormalized(const ParamSet& values, const char* what) {
    for (double v : values) require(normalized(v), what);
}

// A valid set unlike the defaults (and unlike most inputs), so that a refused input
// that nevertheless changed something shows.
inline ParamSet knownValues() {
    ParamSet values = defaults;
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = (i % 2 == 0) ? 0.25 : 0.75;
    return values;
}

inline Bytes blockOf(const ParamSet& values) {
    const auto block = encodeParamBlock(values);
    return Bytes(block.begin(), block.end());
}

// The values a parameter block at the start of bytes holds, decoded by the codec alone, and the
// number of bytes it takes; 0 when the bytes do not start with a valid block.
inline std::size_t decodeBlock(std::span<const std::uint8_t> bytes, ParamSet& values) {
    if (bytes.size() < paramTagSize) return 0;
    const std::span<const std::uint8_t, paramTagSize> tag(bytes.data(), paramTagSize);
    const auto count = static_cast<std::size_t>(paramBlockValueCount(tag));
    const std::size_t size = paramTagSize + 4 * count;
    if (count == 0 || bytes.size() < size) return 0;
    return decodeParamValues(tag, bytes.subspan(paramTagSize, 4 * count), values) ? size : 0;
}

}  // namespace saturate::fuzz
