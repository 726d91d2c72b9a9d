// The commands besides render: help, info and presets, and presets from the user's library.
#include <sndfile.h>

#include "presets/factory_presets.h"
#include "presets/user_preset_file.h"
#include "tests/cli/cli_fixture.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;

// Narrows each UTF-16 unit to one char, which keeps the text intact only for characters below 128.
std::string ascii(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Help that was asked for goes to standard output with exit code 0; the next test has the usage on
// standard error with code 2.
TEST_F(CliTest, HelpShowsTheCommandsAndOptions) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* part :
         {"vantorix render IN OUT", "vantorix info", "vantorix presets", "--preset NAME",
          "--preset-file FILE", "--set NAME=TEXT", "--block N", "--precision 32|64", "--keep-latency",
          "--automation FILE", "--plugin PATH", "vantorix preset export OUT.vstpreset", ".vstpreset"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST_F(CliTest, NoCommandShowsTheUsageAsAnError) {
    const Result r = run({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("vantorix render IN OUT"), std::string::npos) << r.err;
}

// info lists each parameter as a host sees it: ID, title, units, steps, default with its text, flags.
TEST_F(CliTest, InfoDescribesTheFactoryClassesAndEveryParameter) {
    // The expected lines below include the column padding, so a change of column width or number
    // format fails here as much as a changed parameter does. The normalized default stands beside
    // its text: Drive 0.2200 of a 0 to 30 dB range is 6.60 dB, and Oversampling 0.6667 with 3
    // steps is index 2 of 1x, 2x, 4x and 8x, so 4x.
    const Result r = run({"info"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* part : {"DUNVESK", "Audio Module Class", "Component Controller Class", "Fx|Distortion",
                             "latency", "parameters (19)"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    const char* expected[] = {
        "0x56530100  Drive                 dB         0  0.2200 (6.60 dB)        automatable",
        "0x56530101  Legacy Wet Blend      %          0  1.0000 (100.00%)        read-only, hidden",
        "0x56530103  Colour                           6  0.0000 (Round)          automatable, list",
        "0x56530107  Bypass                           1  0.0000 (Off)            automatable, bypass",
        "0x56530108  Oversampling          x          3  0.6667 (4x)             automatable",
        "0x56530111  High Cut Frequency    Hz         0  0.0000 (0.00 Hz)        automatable",
        "0x56530112  Factory Preset                  17  0.0000 (Initialize)     list, program change",
    };
    for (const char* line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(CliTest, PresetsListsTheFactoryPresetsAndSaysWhenThereIsNoLibrary) {
    const Result r = run({"presets"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Walks the program's own preset table, so a preset added there is checked without a change
    // here.
    for (const FactoryPreset& preset : factoryPresets)
        EXPECT_NE(r.out.find(ascii(preset.name)), std::string::npos) << ascii(preset.name);
    // CliTest::SetUp creates only the logs folder, so the library folder does not exist for this
    // child.
    EXPECT_NE(r.out.find("user presets: none"), std::string::npos) << r.out;
}

// Puts one saved preset in the library before each test. The file is written by the preset code
// linked into the test and read back by the separate command, so these tests also check that both
// agree on the format.
class UserPresets : public CliTest {
protected:
    void SetUp() override {
        // Must come first: presetLibrary() is built on the folder that the base class creates.
        CliTest::SetUp();
        fs::create_directories(presetLibrary());
        ParamSet values = defaults;
        // Normalized values: 0.8 of the 30 dB Drive range is 24 dB, and 4/6 is index 4 of the
        // seven colours counted from Round as 0, which is Transistor. The render test below looks
        // for exactly these texts.
        values[drive] = 0.8;
        values[colour] = 4.0 / 6.0;
        ASSERT_TRUE(saveUserPreset(presetLibrary() / "Crunch Box.vantorixpreset", values, false));
    }
};

TEST_F(UserPresets, AreListedFromTheLibrary) {
    const Result r = run({"presets"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("user presets in " + presetLibrary().string() + " (1)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Crunch Box"), std::string::npos) << r.out;
}

// A user preset renders the same by its name and by its file, and changes the sound.
TEST_F(UserPresets, RenderByNameOrByFile) {
    const fs::path in = standardInput();
    // Written in lower case on purpose: the saved file is "Crunch Box", so the lookup by name has
    // to ignore case.
    const Result byName = run({"render", in.string(), path("name.wav").string(), "--preset", "crunch box"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    const Result byFile = run({"render", in.string(), path("file.wav").string(), "--preset-file",
                               (presetLibrary() / "Crunch Box.vantorixpreset").string()});
    ASSERT_EQ(byFile.exitCode, 0) << byFile.err;
    // Equal renders alone would not show that the stored values were used, so the printed settings
    // are checked against those saved in SetUp.
    EXPECT_NE(byFile.out.find("Drive 24.00 dB, Colour Transistor"), std::string::npos) << byFile.out;
    const Audio name = readAudio(path("name.wav")), file = readAudio(path("file.wav"));
    // Exactly zero, with no tolerance: both ways must lead to the same parameter values and the
    // same processing.
    EXPECT_EQ(largestDifference(name, file), 0.0);
    EXPECT_GT(largestDifference(name, readAudio(in)), 0.05);
}

TEST_F(UserPresets, UnknownPresetListsTheUserPresetsToo) {
    const fs::path in = standardInput();
    // "Crunch" is only the beginning of the saved name, so this also shows that a partial name is
    // refused and not completed to the nearest preset.
    const Result r = run({"render", in.string(), path("out.wav").string(), "--preset", "Crunch"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("'Crunch Box' (user)"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
}

}  // namespace
}  // namespace saturate::clitest
