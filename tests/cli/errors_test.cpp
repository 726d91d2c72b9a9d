// Every refusal: it exits non-zero, says what is wrong and what is accepted, and leaves no output
// file behind (nor a temporary one); an output file that existed before is left as it was.
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "tests/cli/cli_fixture.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;

// The kind of file makeInput() puts at the input path. The two rates, 4000 and 200000 Hz, lie on
// either side of the accepted 8000 to 192000 Hz.
enum class Input { good, missing, notAudio, threeChannels, tooSlow, tooFast };

// One row is one test. The name becomes the end of the test's name, so it must be unique and hold
// only letters, digits or underscores, as GoogleTest requires.
struct ErrorCase {
    const char* name;
    Input input;
    std::vector<std::string> args;     // "{in}", "{out}" and "{dir}/" are replaced
    std::vector<std::string> message;  // parts the message must hold
    int exitCode;                      // 1 for a failure, 2 for a command line that cannot be understood
};

// A row should have a single reason to be refused, with everything else valid, or another message
// may come first. TwoPresets is the exception: its preset file is the WAV input, which alone fails
// with code 1 in PresetFileOfAnotherKind, so code 2 shows that the clash of options is reported
// instead.
const ErrorCase errorCases[] = {
    {"MissingInput", Input::missing, {"render", "{in}", "{out}"}, {"cannot read", "no such file"}, 1},
    {"InputIsNotAudio", Input::notAudio, {"render", "{in}", "{out}"}, {"cannot read", "WAV, FLAC, AIFF"}, 1},
    {"ThreeChannels", Input::threeChannels, {"render", "{in}", "{out}"}, {"3 channels", "mono or stereo"}, 1},
    {"RateTooLow", Input::tooSlow, {"render", "{in}", "{out}"}, {"4000 Hz", "8000 to 192000 Hz"}, 1},
    {"RateTooHigh", Input::tooFast, {"render", "{in}", "{out}"}, {"200000 Hz", "8000 to 192000 Hz"}, 1},
    {"UnknownPreset",
     Input::good,
     {"render", "{in}", "{out}", "--preset", "Vocal / Loud"},
     {"unknown preset 'Vocal / Loud'", "'Initialize'", "'Bass / Diode Grind'"},
     1},
    {"MissingPresetFile",
     Input::good,
     {"render", "{in}", "{out}", "--preset-file", "{dir}/none.vantorixpreset"},
     {"none.vantorixpreset", "no such file"},
     1},
    {"PresetFileOfAnotherKind",
     Input::good,
     {"render", "{in}", "{out}", "--preset-file", "{in}"},
     {"is not a VANTORIX user preset", "VSPSET0"},
     1},
    {"TwoPresets",
     Input::good,
     {"render", "{in}", "{out}", "--preset", "Initialize", "--preset-file", "{in}"},
     {"either --preset or --preset-file"},
     2},
    {"UnknownParameter",
     Input::good,
     {"render", "{in}", "{out}", "--set", "Driv=3"},
     {"unknown parameter 'Driv'", "Drive, Output, Colour", "High Cut Frequency"},
     1},
    {"ReadOnlyParameter",
     Input::good,
     {"render", "{in}", "{out}", "--set", "Legacy Wet Blend=50"},
     {"read-only"},
     1},
    {"ValueWithUnit",
     Input::good,
     {"render", "{in}", "{out}", "--set", "Drive=12 dB"},
     {"Drive does not accept '12 dB'", "a number from 0 to 30 (dB), written without a unit"},
     1},
    {"UnknownVoicing",
     Input::good,
     {"render", "{in}", "{out}", "--set", "Colour=Purple"},
     {"Colour does not accept 'Purple'", "Round, Tube, Tape, Warm, Transistor, Diode or Edge"},
     1},
    {"UnknownFactor",
     Input::good,
     {"render", "{in}", "{out}", "--set", "Oversampling=fast"},
     {"1x, 2x, 4x or 8x"},
     1},
    {"UnreadableFrequency",
     Input::good,
     {"render", "{in}", "{out}", "--set", "High Cut Frequency=bright"},
     {"Off", "80 Hz or 12 kHz", "1 to 100 %"},
     1},
    {"SetWithoutValue", Input::good, {"render", "{in}", "{out}", "--set", "Drive"}, {"NAME=TEXT"}, 2},
    {"OutputFolderMissing",
     Input::good,
     {"render", "{in}", "{dir}/nowhere/out.wav"},
     {"nowhere", "does not exist"},
     1},
    {"OutputIsAFolder", Input::good, {"render", "{in}", "{dir}/logs"}, {"it is a folder"}, 1},
    {"OutputExtensionUnknown",
     Input::good,
     {"render", "{in}", "{dir}/out.mp4"},
     {"'.mp4' names no format", ".wav, .flac, .aif or .aiff, .ogg"},
     1},
    {"BlockOfZero", Input::good, {"render", "{in}", "{out}", "--block", "0"}, {"--block", "1 to 65536"}, 2},
    {"OddPrecision", Input::good, {"render", "{in}", "{out}", "--precision", "48"}, {"32 or 64"}, 2},
    {"UnknownOption", Input::good, {"render", "{in}", "{out}", "--loud"}, {"unknown option '--loud'"}, 2},
    {"NoOutput", Input::good, {"render", "{in}"}, {"an input and an output"}, 2},
    {"UnknownCommand",
     Input::good,
     {"play", "{in}"},
     {"unknown command 'play'", "render, info, presets and preset export"},
     2},
    {"PluginMissing",
     Input::good,
     {"render", "{in}", "{out}", "--plugin", "{dir}/Nothing.vst3"},
     {"cannot load the plug-in", "Nothing.vst3"},
     1},
};

class Refusals : public CliTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // Returns the same path for every kind, also for a missing file, so the command line is built
    // alike in all cases. The valid files are short, 0.1 s, since no render is expected to finish.
    fs::path makeInput(Input kind) {
        const fs::path in = path("in.wav");
        switch (kind) {
        case Input::good:
            writeAudio(in, testSignal(2, 48000, 0.1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
            break;
        case Input::missing:
            break;
        case Input::notAudio:
            // The temporary stream closes at the end of this statement, so the words are on disk
            // before the child opens the file. The name still ends in .wav, so the refusal has to
            // come from the content.
            std::ofstream(in) << "these are words, not samples\n";
            break;
        case Input::threeChannels:
            writeAudio(in, testSignal(3, 48000, 0.1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
            break;
        case Input::tooSlow:
            writeAudio(in, testSignal(1, 4000, 0.1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
            break;
        case Input::tooFast:
            writeAudio(in, testSignal(1, 200000, 0.1, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
            break;
        }
        return in;
    }

    // Fills in the placeholders when the test runs, because the folder has a new name for each
    // test. "{in}" and "{out}" must be the whole argument, while "{dir}/" is replaced only at the
    // start.
    std::vector<std::string> arguments(const std::vector<std::string>& pattern, const fs::path& in) const {
        std::vector<std::string> args;
        for (std::string arg : pattern) {
            if (arg == "{in}") arg = in.string();
            if (arg == "{out}") arg = path("out.wav").string();
            // The prefix is six characters long: "{dir}/logs" leaves "logs" and becomes the logs
            // folder that SetUp made, which gives OutputIsAFolder a real folder to refuse.
            if (arg.rfind("{dir}/", 0) == 0) arg = path(arg.substr(6)).string();
            args.push_back(arg);
        }
        return args;
    }
};

TEST_P(Refusals, SayWhatIsWrongAndWriteNothing) {
    const ErrorCase& c = GetParam();
    const fs::path in = makeInput(c.input);
    const Result r = run(arguments(c.args, in));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed to standard error before the program's name.
    EXPECT_EQ(r.err.rfind("vantorix: ", 0), 0u) << r.err;
    for (const std::string& part : c.message)
        EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    // Covers rows that never name this file too, where it simply must not appear. The .mp4 check
    // below is for OutputExtensionUnknown, the one row that asks for that name.
    EXPECT_FALSE(fs::exists(path("out.wav")));
    EXPECT_FALSE(fs::exists(path("out.mp4")));
    EXPECT_TRUE(temporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Cli, Refusals, ::testing::ValuesIn(errorCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A render that is refused does not touch a file that already has the output's name.
TEST_F(CliTest, RefusedRenderKeepsAnExistingOutput) {
    // The input is valid and only the Drive text is wrong, so the refusal comes from the value and
    // not from the input or the existing output.
    const fs::path in = standardInput();
    std::ofstream(path("out.wav")) << "an earlier render";
    const Result r = run({"render", in.string(), path("out.wav").string(), "--set", "Drive=loud"});
    EXPECT_EQ(r.exitCode, 1);
    std::ifstream kept(path("out.wav"));
    std::string text;
    // The marker is a single line without a line end, so reading one line is enough to see whether
    // the file was replaced or emptied.
    std::getline(kept, text);
    EXPECT_EQ(text, "an earlier render");
    EXPECT_TRUE(temporaryFiles().empty());
}

// Interrupted while rendering (the temporary file exists), it stops, removes the temporary file
// and leaves no output.
TEST_F(CliTest, InterruptedRenderLeavesNothing) {
    // Twenty seconds are 960000 frames, rendered one frame per block at 8x oversampling, to keep
    // the child busy long enough for the signal to arrive in the middle of the render.
    writeAudio(path("long.wav"), testSignal(2, 48000, 20.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const pid_t child = start({"render", path("long.wav").string(), path("out.wav").string(), "--block", "1",
                               "--set", "Oversampling=8x"});
    // start() gives -1 when the spawn fails, and kill() with -1 would signal every process this
    // user may signal, so the test has to stop here.
    ASSERT_GT(child, 0);
    // The temporary file is the sign that rendering has begun; a fixed delay could send the signal
    // too early or too late. The wait ends after about 10 s, 2000 polls of 5 ms.
    for (int i = 0; i < 2000 && temporaryFiles().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(temporaryFiles().empty()) << "the render did not start";
    ::kill(child, SIGINT);
    // Waits for the child to end before the folder is examined, so its cleanup is over by the time
    // the files are checked.
    const Result r = finish(child);
    // 130 is 128 + 2, the number of SIGINT. finish() would give the same code for a child killed
    // outright by the signal, so it is the message checked next that shows the program handled the
    // interruption itself.
    EXPECT_EQ(r.exitCode, 130) << r.err;
    EXPECT_NE(r.err.find("interrupted; nothing was written"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
    EXPECT_TRUE(temporaryFiles().empty());
}

}  // namespace
}  // namespace saturate::clitest
