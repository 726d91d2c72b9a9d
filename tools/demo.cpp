// Renders a generated drums-and-sweep signal through the signal path with a few settings, writes
// WAV files into a folder (default "out") and prints peak and RMS of input and output per setting.
// With --write-input FILE [SECONDS] it only writes the generated signal (default six seconds), as
// the input of other renders.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/engine.h"
#include "tools/test_signal.h"
#include "tools/wav_file.h"

namespace {

using namespace saturate;

// Parameter variations are overlaid on a copy of the defaults, and each resulting set gets an
// engine of its own, so no setting inherits state from the one before. The same input samples go
// into every run. Samples are interleaved left, right throughout: render reads and writes them in
// that order, while measure folds both channels into one figure. Levels stay linear until dbfs
// converts them for the printed table. The first folder or write failure ends the program with
// exit code 1.
struct Setting {
    const char* name;
    // An initializer_list does not own its elements. The entries of settings have static lifetime
    // and keep their arrays alive; a copied Setting would only point at the same array.
    std::initializer_list<std::pair<Param, double>> changes;  // from the defaults
};

// The name is also the stem of the WAV file, so it must be unique, valid in a file name and not
// "input", which main writes itself.
const Setting settings[] = {
    {"default", {}},
    {"tube-drive", {{colour, 1.0 / 6.0}, {drive, 0.5}, {tone, 0.6}, {compensate, 1.0}}},
    {"tape-2x", {{colour, 2.0 / 6.0}, {drive, 0.4}, {boost, 0.25}, {oversampling, 1.0 / 3.0}}},
    {"edge-bands-cuts-8x",
     {{colour, 1.0},
      {drive, 0.8},
      {lowMix, 0.4},
      {midMix, 1.0},
      {highMix, 0.6},
      {lowCutFrequency, 0.3},
      {highCutFrequency, 0.3},
      {oversampling, 1.0},
      {output, 0.4}}},
    {"bypass", {{drive, 0.8}, {bypass, 1.0}}},
};

struct Level {
    double peak = 0.0, rms = 0.0;
};

// The mean is taken over samples, not frames, so a stereo signal with one silent channel reads
// about 3 dB lower than its loud channel. For {1, 0} the peak is 1 and the RMS is sqrt(1 / 2),
// about 0.707. An empty span gives zeros rather than a division by zero.
Level measure(std::span<const float> samples) {
    Level level;
    double energy = 0.0;
    for (float s : samples) {
        level.peak = std::max(level.peak, std::abs(static_cast<double>(s)));
        energy += static_cast<double>(s) * s;
    }
    level.rms = samples.empty() ? 0.0 : std::sqrt(energy / static_cast<double>(samples.size()));
    return level;
}

// Full scale 1.0 gives 0 and 0.5 gives about -6.02. Silence has no finite logarithm, so -999
// stands in for it.
double dbfs(double linear) { return linear > 0.0 ? 20.0 * std::log10(linear) : -999.0; }

// Runs the whole signal through a freshly prepared engine and drops the latency, so the output
// lines up with the input.
std::vector<float> render(const std::vector<double>& input, double fs, const ParamSet& values) {
    auto engine = std::make_unique<Engine>();
    engine->prepare(fs, values);
    const std::size_t frames = input.size() / 2;
    std::vector<float> out;
    out.reserve(input.size());
    // The loop runs latencySamples frames past the input, feeding silence, to push the delayed end
    // of the signal out. As many frames are skipped at the start, so the output has exactly as
    // many frames as the input.
    for (std::size_t n = 0; n < frames + latencySamples; ++n) {
        const Frame in = n < frames ? Frame{input[2 * n], input[2 * n + 1]} : Frame{0.0, 0.0};
        const Frame y = engine->tick(in, true, nullptr, nullptr);
        if (n < latencySamples) continue;
        // Nothing is clamped here, so peaks above 1.0 survive into the float samples and show as
        // positive dBFS.
        out.push_back(static_cast<float>(y[0]));
        out.push_back(static_cast<float>(y[1]));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr double fs = 48000.0;
    double seconds = 6.0;
    if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--write-input") {
        if (argc == 4) seconds = std::atof(argv[3]);
        // Text that atof cannot parse becomes 0 and is refused. Writing the range as a negated
        // condition also refuses NaN, which fails every comparison.
        if (!(seconds > 0.0 && seconds <= 3600.0)) {
            std::fprintf(stderr,
                         "--write-input FILE [SECONDS]: SECONDS must be a number from above 0 to 3600\n");
            return 2;
        }
        const std::vector<double> signal = tools::drumsAndSweep(fs, seconds);
        const std::vector<float> samples(signal.begin(), signal.end());
        // writeWav reports failure as a message; an empty string means success.
        if (auto problem = tools::writeWav(argv[2], samples, 2, 48000); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        std::printf("wrote %s: %g seconds of drums over a sine sweep, stereo, 48 kHz, 32-bit float\n",
                    argv[2], seconds);
        return 0;
    }
    const std::filesystem::path folder = argc > 1 ? argv[1] : "out";
    std::error_code error;
    // With the error_code overload a failure is reported below instead of thrown, and a folder
    // that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create folder %s: %s\n", folder.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    const std::vector<double> input = tools::drumsAndSweep(fs, 6.0);
    // The engine is fed the double samples; the float copy is what gets written and measured.
    const std::vector<float> inputFloat(input.begin(), input.end());
    if (auto problem = tools::writeWav(folder / "input.wav", inputFloat, 2, 48000); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    const Level in = measure(inputFloat);

    std::printf("%-20s %11s %11s %11s %11s\n", "setting", "peak in", "rms in", "peak out", "rms out");
    for (const Setting& setting : settings) {
        ParamSet values = defaults;
        for (auto [param, value] : setting.changes) values[param] = value;
        const std::vector<float> output = render(input, fs, values);
        const auto file = folder / (std::string(setting.name) + ".wav");
        if (auto problem = tools::writeWav(file, output, 2, 48000); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        const Level out = measure(output);
        std::printf("%-20s %7.2f dBFS %7.2f dBFS %7.2f dBFS %7.2f dBFS\n", setting.name, dbfs(in.peak),
                    dbfs(in.rms), dbfs(out.peak), dbfs(out.rms));
    }
    // The extra one is input.wav: five settings give six files.
    std::printf("wrote %zu files into %s\n", std::size(settings) + 1, folder.string().c_str());
    return 0;
}
