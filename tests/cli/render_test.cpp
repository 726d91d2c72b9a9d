// Renders through the built bundle: what comes back for bypass, presets, both precisions, mono and
// stereo files, every block size, the kept latency and the formats the output's name asks for.
#include <sndfile.h>

#include <cmath>

#include "tests/cli/cli_fixture.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;

struct FormatCase {
    const char* name;
    const char* input;  // file name, its extension picks the container
    int inputFormat;
    int channels;
    int rate;
    const char* output;
    int expectedFormat;  // what the output's name and the input's samples give
    const char* precision;
    double tolerance;  // 0, or the step of a narrower output format
};

constexpr double step24 = 1.0 / (1 << 23);

const FormatCase formatCases[] = {
    {"FloatWavStereo", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32", 0.0},
    {"Pcm16WavMono", "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_PCM_24, "32", 0.0},
    {"FlacStereo96k", "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 96000, "out.flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "32", 0.0},
    {"AiffMono22k", "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 22050, "out.aif",
     SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "32", 0.0},
    {"FloatWavToFlac", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, "out.flac",
     SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "32", step24},
    {"NoExtensionKeepsTheInputFormat", "in.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, 32000, "out",
     SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32", 0.0},
    {"LowestRateMono", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32", 0.0},
    {"HighestRateStereo", "in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 192000, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32", 0.0},
    {"DoubleWavIn64Bit", "in.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 2, 48000, "out.wav",
     SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "64", 0.0},
};

class Formats : public CliTest, public ::testing::WithParamInterface<FormatCase> {};

// Bypass passes the delayed dry signal untouched; with the latency trimmed and the tail flushed
// that is the input itself, sample for sample, whatever the file's format and channel count.
TEST_P(Formats, BypassGivesBackTheInputExactly) {
    const FormatCase& c = GetParam();
    const Audio input = testSignal(c.channels, c.rate, 0.2, c.inputFormat);
    writeAudio(path(c.input), input);
    const Audio stored = readAudio(path(c.input));  // as quantized by the input's format

    const Result r = run({"render", path(c.input).string(), path(c.output).string(), "--set", "Bypass=On",
                          "--precision", c.precision});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio out = readAudio(path(c.output));
    EXPECT_EQ(out.format, c.expectedFormat);
    EXPECT_EQ(out.rate, c.rate);
    ASSERT_EQ(out.channels, c.channels);
    ASSERT_EQ(out.frames(), stored.frames());
    EXPECT_LE(largestDifference(out, stored), c.tolerance);
    EXPECT_TRUE(temporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Cli, Formats, ::testing::ValuesIn(formatCases),
                         [](const auto& param) { return std::string(param.param.name); });

double differenceRms(const Audio& a, const Audio& b) {
    double energy = 0.0;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        energy += (a.samples[i] - b.samples[i]) * (a.samples[i] - b.samples[i]);
    return std::sqrt(energy / static_cast<double>(a.samples.size()));
}

class Channels : public CliTest, public ::testing::WithParamInterface<int> {};

TEST_P(Channels, PresetChangesTheSoundAndKeepsTheLength) {
    const Audio input = testSignal(GetParam(), 48000, 0.3, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    writeAudio(path("in.wav"), input);
    const Result r = run(
        {"render", path("in.wav").string(), path("out.wav").string(), "--preset", "Drums / Parallel Edge"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio out = readAudio(path("out.wav"));
    ASSERT_EQ(out.channels, GetParam());
    ASSERT_EQ(out.frames(), input.frames());
    EXPECT_GT(differenceRms(out, readAudio(path("in.wav"))), 0.01);
    EXPECT_NE(r.out.find("Drums / Parallel Edge"), std::string::npos) << r.out;
}

// Without automation the processor is sample-accurate: how the file is cut into blocks does not
// change a single sample, also while an oversampling factor other than the default runs.
TEST_P(Channels, EveryBlockSizeGivesTheSameOutput) {
    writeAudio(path("in.wav"), testSignal(GetParam(), 48000, 0.25, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    std::vector<Audio> outputs;
    for (const char* block : {"1", "64", "4096"}) {
        const fs::path out = path(std::string("out-") + block + ".wav");
        const Result r = run({"render", path("in.wav").string(), out.string(), "--preset",
                              "Texture / Push Hard", "--set", "Oversampling=8x", "--block", block});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        outputs.push_back(readAudio(out));
    }
    EXPECT_EQ(largestDifference(outputs[0], outputs[1]), 0.0);
    EXPECT_EQ(largestDifference(outputs[0], outputs[2]), 0.0);
}

TEST_P(Channels, BothPrecisionsAgreeClosely) {
    writeAudio(path("in.wav"), testSignal(GetParam(), 48000, 0.25, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    std::vector<Audio> outputs;
    for (const char* bits : {"32", "64"}) {
        const fs::path out = path(std::string("out-") + bits + ".wav");
        const Result r = run({"render", path("in.wav").string(), out.string(), "--preset",
                              "Vocal / Edge Send", "--precision", bits});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        outputs.push_back(readAudio(out));
    }
    EXPECT_LT(largestDifference(outputs[0], outputs[1]), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Cli, Channels, ::testing::Values(1, 2),
                         [](const auto& param) { return param.param == 1 ? "Mono" : "Stereo"; });

TEST_F(CliTest, KeepLatencyWritesTheDelayedSignalAndItsTail) {
    const fs::path in = standardInput();
    const Result r =
        run({"render", in.string(), path("out.wav").string(), "--set", "Bypass=On", "--keep-latency"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio input = readAudio(in), out = readAudio(path("out.wav"));
    const std::int64_t latency = out.frames() - input.frames();
    ASSERT_GT(latency, 0);
    EXPECT_NE(r.out.find("latency of " + std::to_string(latency) + " samples kept"), std::string::npos)
        << r.out;
    for (std::int64_t k = 0; k < out.frames(); ++k)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(out.at(k, c), k < latency ? 0.0 : input.at(k - latency, c)) << "frame " << k;
}

// Values set on the command line are in effect from the first sample: with Drive at 0 nothing is
// added, so the output is the input scaled by Output's gain from the very start.
TEST_F(CliTest, SettingsTakeEffectFromTheFirstSample) {
    const fs::path in = standardInput();
    const Result r = run({"render", in.string(), path("out.wav").string(), "--set", "Drive=0", "--set",
                          "Output=-6", "--precision", "64"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio input = readAudio(in), out = readAudio(path("out.wav"));
    ASSERT_EQ(out.frames(), input.frames());
    const double gain = std::pow(2.0, -6.0 / 6.020599913279624);
    for (std::size_t i = 0; i < input.samples.size(); ++i)
        ASSERT_NEAR(out.samples[i], gain * input.samples[i], 1e-6) << "sample " << i;
}

// A factory preset reaches the processor with exactly its table's values: the same values typed
// one by one render the same file.
TEST_F(CliTest, FactoryPresetSoundsLikeItsValuesSetOneByOne) {
    const fs::path in = standardInput();
    const Result preset =
        run({"render", in.string(), path("preset.wav").string(), "--preset", "texture / push hard"});
    ASSERT_EQ(preset.exitCode, 0) << preset.err;
    const Result typed = run({"render",       in.string(),  path("typed.wav").string(),
                              "--set",        "Drive=23",   "--set",
                              "Output=-3.5",  "--set",      "Colour=Edge",
                              "--set",        "Tone=-18",   "--set",
                              "Low Guard=14", "--set",      "Compensate=On",
                              "--set",        "Low Mix=67", "--set",
                              "Mid Mix=67",   "--set",      "High Mix=67"});
    ASSERT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(largestDifference(readAudio(path("preset.wav")), readAudio(path("typed.wav"))), 0.0);
}

TEST_F(CliTest, OggVorbisIsReadAndWritten) {
    const fs::path in = standardInput();
    const Result toOgg =
        run({"render", in.string(), path("out.ogg").string(), "--preset", "Bus / Tape Soft Tops"});
    ASSERT_EQ(toOgg.exitCode, 0) << toOgg.err;
    const Audio ogg = readAudio(path("out.ogg"));
    EXPECT_EQ(ogg.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(ogg.frames(), readAudio(in).frames());

    const Result fromOgg = run({"render", path("out.ogg").string(), path("back.wav").string()});
    ASSERT_EQ(fromOgg.exitCode, 0) << fromOgg.err;
    const Audio back = readAudio(path("back.wav"));
    EXPECT_EQ(back.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(back.frames(), ogg.frames());
}

TEST_F(CliTest, SummaryReportsLevelsMetersAndSpeed) {
    const fs::path in = standardInput();
    const Result r = run({"render", in.string(), path("out.wav").string(), "--preset", "Initialize"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* part : {"input ", "output ", "peak", "RMS", "dBFS", "meters    input ", "real time"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << " missing from\n" << r.out;
    EXPECT_EQ(r.err, "") << "no progress bar when stderr is not a terminal";
}

}  // namespace
}  // namespace saturate::clitest
