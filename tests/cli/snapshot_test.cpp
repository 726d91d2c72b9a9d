// vantorix snapshot: the editor opened on the X server through the built bundle and written as a
// PNG. The pictures are decoded and compared by region: the size the width gives, a picture that
// is not one flat fill, and the parts that must change with the settings and the audio.
// Skipped without an X server ($DISPLAY; CI starts Xvfb), except the case that needs none.
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "tests/cli/cli_fixture.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;
using motion::ui::Bitmap;

struct Region {
    int left, top, right, bottom;
};
// At the design size: the status strip along the bottom left, and the signal display.
constexpr Region statusStrip{0, 402, 470, 444};
constexpr Region signalDisplay{16, 92, 632, 270};
constexpr Region header{0, 0, 648, 51};
constexpr Region driveKnob{0, 292, 216, 402};  // no lit face: the same at any moment
constexpr Region advancedPanel{0, 193, 648, 292};

class SnapshotTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X server ($DISPLAY unset)";
    }

    // Runs the snapshot into `name` and decodes it; an empty bitmap when it failed. What it printed
    // goes to `printed` when given.
    Bitmap snapshot(const std::string& name, std::vector<std::string> options = {},
                    std::string* printed = nullptr) {
        const fs::path file = path(name);
        options.insert(options.begin(), {"snapshot", file.string()});
        const Result result = run(options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        if (printed) *printed = result.out;
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return motion::ui::decodePng(bytes);
    }

    motion::ui::DrawingLibrary library;
};

std::size_t colourCount(const Bitmap& picture) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
    return colours.size();
}

// How many pixels of the region differ between two pictures of one size.
int differing(const Bitmap& a, const Bitmap& b, Region r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

struct SizeCase {
    int width, height;
};

class SnapshotSizeTest : public SnapshotTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SnapshotSizeTest, PictureHasTheEditorsSizeForTheWidthAndIsNotAFlatFill) {
    const SizeCase c = GetParam();
    const Bitmap picture = snapshot("editor.png", {"--width", std::to_string(c.width)});
    EXPECT_EQ(picture.width(), c.width);
    EXPECT_EQ(picture.height(), c.height);
    EXPECT_GT(colourCount(picture), 100u);
    EXPECT_TRUE(temporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Widths, SnapshotSizeTest,
                         ::testing::Values(SizeCase{648, 444}, SizeCase{972, 666}, SizeCase{486, 333}),
                         [](const auto& tested) { return std::to_string(tested.param.width); });

TEST_F(SnapshotTest, WidthOutsideTheEditorsRangeIsRefusedWithNoFile) {
    for (const char* width : {"485", "1297", "wide"}) {
        const Result result = run({"snapshot", path("editor.png").string(), "--width", width});
        EXPECT_EQ(result.exitCode, 2) << width;
        EXPECT_NE(result.err.find("486 to 1296"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(path("editor.png"))) << width;
    }
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(SnapshotTest, BypassSetOnTheCommandLineShowsInTheStatusStrip) {
    const Bitmap plain = snapshot("plain.png");
    const Bitmap bypassed = snapshot("bypassed.png", {"--set", "Bypass=On"});
    ASSERT_EQ(plain.width(), 648);
    ASSERT_EQ(bypassed.width(), 648);
    EXPECT_GT(differing(plain, bypassed, statusStrip), 200);
    EXPECT_EQ(differing(plain, bypassed, signalDisplay), 0);
}

TEST_F(SnapshotTest, AudioPlayedThroughThePluginReachesTheSignalDisplay) {
    writeAudio(path("input.wav"), testSignal(2, 48000, 1.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const Bitmap silent = snapshot("silent.png");
    const Bitmap playing = snapshot("playing.png", {"--audio", path("input.wav").string()});
    ASSERT_EQ(silent.width(), 648);
    ASSERT_EQ(playing.width(), 648);
    EXPECT_GT(differing(silent, playing, signalDisplay), 2000);
}

// --play keeps the audio going, its last seconds over and over, for as long as asked; it needs the
// audio and a whole number of seconds from 1 to 600.
TEST_F(SnapshotTest, PlayKeepsTheAudioGoingForItsSecondsAndNeedsAudio) {
    writeAudio(path("input.wav"), testSignal(2, 48000, 1.0, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const auto started = std::chrono::steady_clock::now();
    std::string cost, silence;
    const Bitmap playing =
        snapshot("playing.png", {"--audio", path("input.wav").string(), "--play", "3"}, &cost);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    ASSERT_EQ(playing.width(), 648);
    EXPECT_GT(differing(snapshot("silent.png", {}, &silence), playing, signalDisplay), 2000);
    // What the playing cost, as the snapshot counted it; nothing printed without --play.
    double played = 0.0, editor = -1.0, audio = -1.0;
    const std::size_t line = cost.find("played ");
    ASSERT_NE(line, std::string::npos) << cost;
    EXPECT_EQ(std::sscanf(cost.c_str() + line,
                          "played %lf s with the editor open; CPU of one core: editor %lf %%, audio %lf %%",
                          &played, &editor, &audio),
              3)
        << cost;
    EXPECT_NEAR(played, 3.0, 0.2) << cost;
    EXPECT_GE(editor, 0.0) << cost;
    EXPECT_GE(audio, 0.0) << cost;
    EXPECT_EQ(silence, "");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--play", "3"},
          {"--audio", path("input.wav").string(), "--play", "0"},
          {"--audio", path("input.wav").string(), "--play", "601"},
          {"--audio", path("input.wav").string(), "--play", "2.5"}}) {
        std::vector<std::string> arguments{"snapshot", path("refused.png").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const Result refused = run(arguments);
        EXPECT_EQ(refused.exitCode, 2) << options.back();
        EXPECT_NE(refused.err.find("--play"), std::string::npos) << refused.err;
        EXPECT_FALSE(fs::exists(path("refused.png")));
    }
    EXPECT_TRUE(temporaryFiles().empty());
}

// The clicks reach the editor through its window: the Curve tab changes only the display, the
// Advanced button opens the panel over the display's lower part and leaves the header alone.
TEST_F(SnapshotTest, ViewAndAdvancedOptionsClickTheEditorsOwnControls) {
    const Bitmap signal = snapshot("signal.png");
    const Bitmap curve = snapshot("curve.png", {"--view", "curve"});
    const Bitmap advanced = snapshot("advanced.png", {"--advanced"});
    ASSERT_EQ(signal.width(), 648);
    ASSERT_EQ(curve.width(), 648);
    ASSERT_EQ(advanced.width(), 648);
    EXPECT_GT(differing(signal, curve, signalDisplay), 2000);
    EXPECT_EQ(differing(signal, curve, driveKnob), 0);
    EXPECT_GT(differing(signal, advanced, advancedPanel), 5000);
    EXPECT_EQ(differing(signal, advanced, header), 0);

    const Result refused = run({"snapshot", path("other.png").string(), "--view", "spectrum"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--view takes signal or curve"), std::string::npos) << refused.err;
}

// A VST 3 preset file shows in the editor as the preset it was exported from, title included.
TEST_F(SnapshotTest, VstPresetFileShowsAsThePresetItWasExportedFrom) {
    const Result exported =
        run({"preset", "export", path("p.vstpreset").string(), "--preset", "Drums / Round Bus"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const Bitmap plain = snapshot("plain.png");
    const Bitmap byName = snapshot("name.png", {"--preset", "Drums / Round Bus"});
    const Bitmap byFile = snapshot("file.png", {"--preset-file", path("p.vstpreset").string()});
    ASSERT_EQ(byName.width(), 648);
    ASSERT_EQ(byFile.width(), 648);
    EXPECT_EQ(differing(byName, byFile, header), 0);
    EXPECT_EQ(differing(byName, byFile, driveKnob), 0);
    EXPECT_GT(differing(plain, byFile, header), 0);
}

TEST_F(CliTest, SnapshotWithoutAnXServerSaysHowToGetOneAndWritesNothing) {
    std::optional<std::string> display;
    if (const char* value = std::getenv("DISPLAY")) display = value;
    ::unsetenv("DISPLAY");
    const Result result = run({"snapshot", path("editor.png").string()});
    if (display) ::setenv("DISPLAY", display->c_str(), 1);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("snapshot needs an X server: set DISPLAY"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(path("editor.png")));
    EXPECT_TRUE(temporaryFiles().empty());
}

}  // namespace
}  // namespace saturate::clitest
