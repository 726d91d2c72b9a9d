// vantorix snapshot --scale: the content scale handed to the editor before it opens, as a host
// hands it. The picture is the width times the scale, and shows the same design: at 2 the default
// width draws exactly what the largest width draws at 1.
// Skipped without an X server ($DISPLAY; CI starts Xvfb), except the refusals, which need none.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "tests/cli/cli_fixture.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;
using motion::ui::Bitmap;

class SnapshotScaleTest : public CliTest {
protected:
    bool hasDisplay() const {
        const char* display = std::getenv("DISPLAY");
        return display && *display;
    }
    Bitmap snapshot(const std::string& name, std::vector<std::string> options) {
        const fs::path file = path(name);
        options.insert(options.begin(), {"snapshot", file.string()});
        const Result result = run(options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return motion::ui::decodePng(bytes);
    }

    motion::ui::DrawingLibrary library;
};

struct ScaleCase {
    std::vector<std::string> options;
    int width, height;
};
const ScaleCase scaleCases[] = {
    {{"--scale", "1"}, 648, 444},
    {{"--scale", "2"}, 1296, 888},
    {{"--scale=1.5", "--width", "800"}, 1200, 822},
    {{"--scale", "3", "--width", "500"}, 1500, 1028},
};

TEST_F(SnapshotScaleTest, PictureIsTheWidthTimesTheScale) {
    if (!hasDisplay()) GTEST_SKIP() << "no X server ($DISPLAY unset)";
    for (const ScaleCase& c : scaleCases) {
        const Bitmap picture = snapshot("editor.png", c.options);
        EXPECT_EQ(picture.width(), c.width) << c.options[1];
        EXPECT_EQ(picture.height(), c.height) << c.options[1];
    }
    EXPECT_TRUE(temporaryFiles().empty());
}

// The header and the Drive knob have no animated face: the same pixels at any moment.
TEST_F(SnapshotScaleTest, TwiceTheScaleDrawsWhatTwiceTheWidthDraws) {
    if (!hasDisplay()) GTEST_SKIP() << "no X server ($DISPLAY unset)";
    const Bitmap scaled = snapshot("scaled.png", {"--scale", "2"});
    const Bitmap wide = snapshot("wide.png", {"--width", "1296"});
    ASSERT_EQ(scaled.width(), wide.width());
    ASSERT_EQ(scaled.height(), wide.height());
    int differing = 0;
    for (const auto& [top, bottom] : {std::pair{0, 102}, std::pair{584, 804}})
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < (top == 0 ? 1296 : 432); ++x)
                differing += scaled.pixel(x, y) != wide.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(SnapshotScaleTest, ScaleOutsideOneToFourIsRefusedWithNoFile) {
    for (const char* scale : {"0.5", "0.99", "4.5", "0", "-2", "nan", "inf", "two", "2x", ""}) {
        const Result result = run({"snapshot", path("editor.png").string(), "--scale", scale});
        EXPECT_EQ(result.exitCode, 2) << scale;
        EXPECT_NE(result.err.find("--scale takes a number from 1 to 4"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(path("editor.png"))) << scale;
    }
    EXPECT_TRUE(temporaryFiles().empty());
}

}  // namespace
}  // namespace saturate::clitest
