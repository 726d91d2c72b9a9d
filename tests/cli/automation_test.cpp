// Automation files: changes land on their exact sample whatever the block size, and every problem
// in a file is refused with its line before anything is written.
#include <sndfile.h>

#include <fstream>

#include "tests/cli/cli_fixture.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// The first frame from which two renders differ, or their length when they never do.
std::int64_t firstDifference(const Audio& a, const Audio& b) {
    for (std::int64_t k = 0; k < a.frames(); ++k)
        for (int c = 0; c < a.channels; ++c)
            if (a.at(k, c) != b.at(k, c)) return k;
    return a.frames();
}

struct ChangeCase {
    const char* name;
    double seconds;
    const char* block;
};

// Frame 12000 lies inside a block of 512 and of 4096; 0.1 s starts no block of 64 either.
const ChangeCase changeCases[] = {
    {"MidBlock512", 0.25, "512"}, {"MidBlock4096", 0.25, "4096"}, {"EveryFrameABlock", 0.1, "1"},
    {"Block64", 0.1, "64"},       {"AtTheStart", 0.0, "512"},
};

class DriveChange : public CliTest, public ::testing::WithParamInterface<ChangeCase> {};

// A Drive change at t seconds leaves every frame before frame t * rate as it was without it, and
// the frame at that time already differs: the change is heard from that very sample of the output.
TEST_P(DriveChange, TakesEffectAtItsSample) {
    const ChangeCase& c = GetParam();
    const fs::path in = standardInput();
    writeText(path("drive.csv"), "seconds,parameter,value\n" + std::to_string(c.seconds) + ",Drive,24\n");
    const Result plain = run({"render", in.string(), path("plain.wav").string(), "--set", "Drive=3",
                              "--precision", "64", "--block", c.block});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const Result changed =
        run({"render", in.string(), path("changed.wav").string(), "--set", "Drive=3", "--precision", "64",
             "--block", c.block, "--automation", path("drive.csv").string()});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_EQ(firstDifference(readAudio(path("plain.wav")), readAudio(path("changed.wav"))),
              static_cast<std::int64_t>(c.seconds * 48000));
}

INSTANTIATE_TEST_SUITE_P(Cli, DriveChange, ::testing::ValuesIn(changeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Points of several parameters, Output steps included, come out the same for any block size.
TEST_F(CliTest, AutomationIsTheSameForEveryBlockSize) {
    const fs::path in = standardInput();
    writeText(path("moves.csv"), "# a few moves\n"
                                 "0.02,Output,-6\n"
                                 "0.05,Colour,Tape\n"
                                 "0.05,Drive,20\n"
                                 "0.1201,Output,+3\n"
                                 "0.15,Oversampling,2x\n"
                                 "0.2,High Cut Frequency,6 kHz\n"
                                 "0.25,Bypass,On\n");
    std::vector<Audio> outputs;
    for (const char* block : {"1", "64", "4096"}) {
        const fs::path out = path(std::string("out-") + block + ".wav");
        const Result r = run({"render", in.string(), out.string(), "--block", block, "--automation",
                              path("moves.csv").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("automation 7 points"), std::string::npos) << r.out;
        outputs.push_back(readAudio(out));
    }
    EXPECT_EQ(largestDifference(outputs[0], outputs[1]), 0.0);
    EXPECT_EQ(largestDifference(outputs[0], outputs[2]), 0.0);
}

struct BadFile {
    const char* name;
    const char* text;
    std::vector<std::string> message;  // parts the message must hold
};

const BadFile badFiles[] = {
    {"NotATime", "abc,Drive,12\n", {"line 1", "'abc' is not a time", "seconds,parameter,value-text"}},
    {"NegativeTime", "0.1,Drive,3\n-1,Drive,3\n", {"line 2", "negative"}},
    {"TooFewFields", "0.1,Drive\n", {"line 1", "fewer than three fields"}},
    {"UnknownParameter", "# moves\n\n0.1,Driv,12\n", {"line 3", "unknown parameter 'Driv'", "Drive, Output"}},
    {"ReadOnlyParameter", "0.1,Low Cut,On\n", {"line 1", "read-only"}},
    {"RefusedValue",
     "seconds,parameter,value\n0.1,Drive,12 dB\n",
     {"line 2", "'12 dB'", "written without a unit"}},
    {"RefusedName", "0.1,Colour,Purple\n", {"line 1", "Round, Tube, Tape, Warm, Transistor, Diode or Edge"}},
    {"PastTheEnd", "0.1,Drive,3\n9,Drive,3\n", {"line 2", "past the end of the input (0.300 s)"}},
};

class BadAutomation : public CliTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadAutomation, IsRefusedWithItsLineAndWritesNothing) {
    const fs::path in = standardInput();
    writeText(path("bad.csv"), GetParam().text);
    const Result r =
        run({"render", in.string(), path("out.wav").string(), "--automation", path("bad.csv").string()});
    EXPECT_NE(r.exitCode, 0);
    for (const std::string& part : GetParam().message)
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(path("bad.csv").string()), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
    EXPECT_TRUE(temporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Cli, BadAutomation, ::testing::ValuesIn(badFiles),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace saturate::clitest
