// A user preset file's bytes as the library reads them from disk. A refused file changes nothing;
// an accepted one has one of the four version sizes, leaves Bypass and Oversampling alone, holds
// only values finite within 0..1, and the file written for the result reads back as the same values (to
// single precision).
#include <cstddef>
#include <cstdint>

#include "presets/user_preset_file.h"
#include "tests/fuzz/fuzz_checks.h"

using namespace saturate;
using namespace saturate::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const ParamSet known = knownValues();
    ParamSet values = known;
    if (!decodeUserPreset(bytes, values)) {
        require(values == known, "a refused preset changed the values");
        return 0;
    }
    require(size == 40 || size == 52 || size == 64 || size == userPresetFileSize,
            "a preset of an unknown size is accepted");
    requireNormalized(values, "an accepted preset holds a value outside 0..1");
    require(values[bypass] == known[bypass] && values[oversampling] == known[oversampling],
            "a preset switched Bypass or Oversampling");

    const auto file = encodeUserPreset(values);
    ParamSet again = known;
    require(decodeUserPreset(file, again), "a written preset is refused");
    for (std::size_t i = 0; i < values.size(); ++i)
        require(again[i] == static_cast<double>(static_cast<float>(values[i])),
                "a written preset reads back as other values");
    return 0;
}
