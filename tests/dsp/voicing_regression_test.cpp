// Every voicing at every oversampling factor, mono and stereo, through parameter moves, an
// oversampling switch each way, a loud stretch past the shaper's clamp and silence after it,
// compared bit for bit with a rendering stored from the frame-at-a-time engine. The runs between
// parameter points have uneven lengths so that block boundaries fall everywhere.
// After an intended change of the sound, regenerate with VANTORIX_REGENERATE_FIXTURES=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "tests/dsp/engine_harness.h"

namespace saturate::test {
namespace {

constexpr std::size_t frames = 2048;
constexpr std::size_t loudFrom = 640, silentFrom = 1024;
const std::string fixturePath = std::string(VANTORIX_FIXTURE_DIR) + "/engine_voicings.f32";
#ifdef _WIN32
constexpr bool sameMathLibraryAsFixture = false;
#else
constexpr bool sameMathLibraryAsFixture = true;
#endif

// Lengths of the runs between parameter points, cycled: single frames, odd lengths, and runs
// longer than the engine's internal block.
constexpr std::size_t runLengths[] = {1, 7, 64, 100, 3, 250, 65, 1, 1, 31, 129};

struct Move {
    std::size_t at;
    Param param;
    double value;
};

std::vector<Move> movesFor(int voicing, int path) {
    const double home = voicing / 6.0, away = ((voicing + 3) % 7) / 6.0;
    return {
        {160, drive, 0.9},
        {160, tone, 0.8},
        {160, boost, 0.4},
        {300, oversampling, oversamplingValue((path + 1) % 4)},
        {320, colour, away},
        {320, lowMix, 0.4},
        {320, highMix, 0.7},
        {320, lowCutFrequency, 0.3},
        {480, highCutFrequency, 0.5},
        {480, lowGuard, 0.6},
        {480, compensate, 1.0},
        {480, legacyWetBlend, 0.8},
        {700, colour, home},
        {700, bypass, 0.3},
        {700, output, 0.7},
        {1100, oversampling, oversamplingValue(path)},
        {1300, lowCutFrequency, 0.0},
        {1500, bypass, 0.0},
    };
}

// Noise and a tone, then a loud stretch (some samples beyond the clamp, one NaN, one infinity),
// then silence.
std::vector<Frame> scene() {
    auto input = noise(frames, 0.3, 7);
    const auto loud = noise(frames, 6.0, 8);
    for (std::size_t n = 0; n < frames; ++n) {
        const double tone = 0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(n) / 48000.0);
        if (n < loudFrom)
            input[n] = {input[n][0] + tone, tone - input[n][1]};
        else if (n < silentFrom)
            input[n] = {loud[n][0] * (n % 97 == 0 ? 4.0 : 1.0), loud[n][1]};
        else
            input[n] = {0.0, 0.0};
    }
    input[100][1] = std::nan("");
    input[101][0] = INFINITY;
    return input;
}

// FNV-1a over the exact bits of every output and dry sample, so that differences below float
// resolution are caught too.
struct Digest {
    std::uint64_t value = 0xCBF29CE484222325ull;
    void add(double x) {
        value ^= std::bit_cast<std::uint64_t>(x);
        value *= 0x100000001B3ull;
    }
};

struct Rendering {
    std::vector<float> samples;         // both outputs of every frame, per case
    std::vector<std::uint64_t> hashes;  // one per case
};

void renderCase(Rendering& r, int voicing, int path) {
    ParamSet start = defaults;
    start[colour] = voicing / 6.0;
    start[oversampling] = oversamplingValue(path);
    start[drive] = 0.35 + 0.08 * voicing;
    const bool stereo = (voicing + path) % 3 != 0;
    auto engine = preparedEngine(48000.0, start);
    VoiceMeter meter;
    meter.decay = 0.999f;
    const auto input = scene();
    const auto moves = movesFor(voicing, path);
    std::vector<Frame> out(frames), dry(frames);
    std::size_t nextMove = 0, nextLength = 0;
    for (std::size_t n = 0; n < frames;) {
        for (; nextMove < moves.size() && moves[nextMove].at == n; ++nextMove)
            engine->applyParam(moves[nextMove].param, moves[nextMove].value);
        const std::size_t until = nextMove < moves.size() ? moves[nextMove].at : frames;
        const std::size_t length = std::min(runLengths[nextLength++ % std::size(runLengths)], until - n);
        engine->process(std::span(input).subspan(n, length), std::span(out).subspan(n, length),
                        std::span(dry).subspan(n, length), stereo, &meter);
        n += length;
    }
    Digest digest;
    for (std::size_t n = 0; n < frames; ++n) {
        for (double x : {out[n][0], out[n][1], dry[n][0], dry[n][1]}) digest.add(x);
        r.samples.push_back(static_cast<float>(out[n][0]));
        r.samples.push_back(static_cast<float>(out[n][1]));
    }
    for (float m : {meter.input, meter.output, meter.difference, meter.overload}) digest.add(m);
    r.hashes.push_back(digest.value);
}

Rendering renderAll() {
    Rendering r;
    for (int voicing = 0; voicing < voicingCount; ++voicing)
        for (int path = 0; path < 4; ++path) renderCase(r, voicing, path);
    return r;
}

std::vector<char> bytesOf(const Rendering& r) {
    std::vector<char> bytes(r.samples.size() * sizeof(float) + r.hashes.size() * sizeof(std::uint64_t));
    std::memcpy(bytes.data(), r.samples.data(), r.samples.size() * sizeof(float));
    std::memcpy(bytes.data() + r.samples.size() * sizeof(float), r.hashes.data(),
                r.hashes.size() * sizeof(std::uint64_t));
    return bytes;
}

TEST(EngineVoicingRegression, EveryVoicingAndFactorMatchesTheStoredRenderingBitForBit) {
    const Rendering rendered = renderAll();
    const std::vector<char> bytes = bytesOf(rendered);
    if (const char* regenerate = std::getenv("VANTORIX_REGENERATE_FIXTURES");
        regenerate && *regenerate == '1') {
        std::ofstream file(fixturePath, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good()) << "cannot write " << fixturePath;
        GTEST_SKIP() << "regenerated " << fixturePath;
    }

    std::ifstream file(fixturePath, std::ios::binary);
    ASSERT_TRUE(file.good()) << "missing " << fixturePath;
    const std::vector<char> stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(stored.size(), bytes.size());
    const std::size_t perCase = 2 * frames;
    for (std::size_t c = 0; c < rendered.hashes.size(); ++c) {
        const std::size_t first = c * perCase * sizeof(float);
        std::size_t differing = 0;
        for (std::size_t i = first; i < first + perCase * sizeof(float); i += sizeof(float))
            if (std::memcmp(&stored[i], &bytes[i], sizeof(float)) != 0) ++differing;
        std::uint64_t hash = 0;
        std::memcpy(&hash, &stored[rendered.samples.size() * sizeof(float) + c * sizeof(hash)], sizeof(hash));
        EXPECT_EQ(differing, 0u) << "voicing " << c / 4 << ", factor " << (1 << (c % 4));
        // The doubles also carry the last bits of the C library's exp, exp2 and tan, which differ
        // between the Linux and the Windows runtime; the stored digest is the Linux one.
        if (sameMathLibraryAsFixture) {
            EXPECT_EQ(hash, rendered.hashes[c]) << "voicing " << c / 4 << ", factor " << (1 << (c % 4));
        }
    }
}

}  // namespace
}  // namespace saturate::test
