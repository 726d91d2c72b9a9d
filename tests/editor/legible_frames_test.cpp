// What a user reads and sees at every window size: titles and preset names cut to whole letters and
// a visible ellipsis, hairlines on whole device pixels, overlays that keep their rounded corners, the
// loaded preset marked in the browser, and one spelling of the oversampling factor.
#include "draw/text_fit.h"
#include "editor/input.h"
#include "editor/layout.h"
#include "editor/loaded_preset.h"
#include "editor/overlays.h"
#include "presets/factory_presets.h"
#include "presets/user_preset_file.h"
#include "presets/user_preset_library.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

namespace saturate::test {
namespace {

using namespace motion::ui;

constexpr std::uint64_t now = 1000000;

// A recording whose text is measured by the build's backend under the recording's own transform,
// so `shown` is the line that backend draws.
struct MeasuredRecording {
    Bitmap scratch{8, 8};
    std::unique_ptr<Graphics> real = graphicsFor(scratch);
    RecordingGraphics recording{
        [this](std::u16string_view line, const Font& font) { return measure(line, font); }};

    float measure(std::u16string_view line, const Font& font) const {
        const GraphicsState saved = real->save();
        const Matrix m = recording.transform();
        real->scale(m.m11, m.m22);
        const float width = real->lineWidth(line, font);
        real->restore(saved);
        return width;
    }
};

std::u16string_view longestFactoryTitle() {
    std::u16string_view longest;
    for (const FactoryPreset& p : factoryPresets)
        if (p.name.size() > longest.size()) longest = p.name;
    return longest;
}

// A user preset name of 29 characters: the browser lists it whole, but it is wider than a row.
const std::u16string wideUserName = u"MAMMOTH WARM WOMBAT MOMENTUM!";

class LegibleText : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.started());
        pictures = loadFramePictures();
        ASSERT_TRUE(pictures.faces.ui.valid());
        state.width = GetParam();
        state.height = (GetParam() * 444 + 324) / 648;
    }

    DrawingLibrary library;
    FramePictures pictures;
    OwnedController controller;
    EditorState state;
};

// Every unwrapped line of the frame is drawn within its rectangle as the backend measures it.
void expectAllFit(MeasuredRecording& m, const FontFamily& ui) {
    for (const Record& r : m.recording.calls()) {
        const auto* s = std::get_if<recorded::DrawString>(&r.call);
        if (s == nullptr || s->format.wrap || s->family != ui.name()) continue;
        const GraphicsState saved = m.real->save();
        m.real->scale(r.transform.m11, r.transform.m22);
        EXPECT_LE(m.real->lineWidth(s->shown, Font{ui, s->size, s->bold}), s->layout.width + 1e-3f)
            << std::string(s->shown.begin(), s->shown.end());
        m.real->restore(saved);
    }
}

// The text was cut to whole characters from its start and a visible ellipsis.
void expectCut(const RecordingGraphics& g, std::u16string_view text) {
    bool found = false;
    for (const Record& r : g.calls()) {
        const auto* s = std::get_if<recorded::DrawString>(&r.call);
        if (s == nullptr || s->text != text) continue;
        found = true;
        ASSERT_GE(s->shown.size(), 2u);
        EXPECT_EQ(s->shown.back(), ellipsis);
        EXPECT_EQ(s->text.substr(0, s->shown.size() - 1), s->shown.substr(0, s->shown.size() - 1));
    }
    EXPECT_TRUE(found);
}

TEST_P(LegibleText, TheLongestFactoryTitleEndsInAnEllipsisInsideItsBox) {
    const std::u16string_view title = longestFactoryTitle();
    controller->setPresetTitle(std::u16string(title));
    MeasuredRecording m;
    ASSERT_TRUE(m.real);
    paintFrame(m.recording, state, *controller, pictures, now);
    expectCut(m.recording, title);
    expectAllFit(m, pictures.faces.ui);

    // The picture: the title's ink ends inside its box, and the ellipsis is drawn at its end.
    Bitmap bitmap(state.width, state.height);
    const auto g = graphicsFor(bitmap);
    ASSERT_TRUE(g);
    paintFrame(*g, state, *controller, pictures, now);
    const float unit = static_cast<float>(state.width) / 648.0f;
    const auto inked = [&](float fromX, float toX) {
        int columns = 0;
        for (int x = static_cast<int>(std::ceil(fromX * unit)); x < static_cast<int>(toX * unit); ++x)
            for (int y = static_cast<int>(12 * unit); y < static_cast<int>(39 * unit); ++y)
                if (bitmap.pixel(x, y) !=
                    bitmap.pixel(static_cast<int>(505 * unit), static_cast<int>(12 * unit))) {
                    ++columns;
                    break;
                }
        return columns;
    };
    EXPECT_EQ(inked(615, 618), 0) << "nothing between the title box and the chevron";
    EXPECT_GT(inked(590, 615), 0) << "the end of the box holds the ellipsis";
}

// A user preset's title is the file's whole name, as long as a title can be: the button shows what
// fits and an ellipsis.
TEST_P(LegibleText, ALongUserPresetTitleEndsInAnEllipsisInsideItsBox) {
    std::u16string title = u"Snare Crunch \u2014 Very Long Name";
    while (title.size() < 124) title += u" and more";
    title.resize(124);
    controller->setPresetTitle(title);
    MeasuredRecording m;
    ASSERT_TRUE(m.real);
    paintFrame(m.recording, state, *controller, pictures, now);
    expectCut(m.recording, title);
    expectAllFit(m, pictures.faces.ui);
}

TEST_P(LegibleText, ALongUserPresetNameEndsInAnEllipsisInItsRow) {
    state.presetsOpen = true;
    state.userPage = true;
    state.userFiles = {std::filesystem::path(wideUserName + u".vantorixpreset")};
    MeasuredRecording m;
    ASSERT_TRUE(m.real);
    paintFrame(m.recording, state, *controller, pictures, now);
    expectCut(m.recording, wideUserName);
    expectAllFit(m, pictures.faces.ui);
}

INSTANTIATE_TEST_SUITE_P(Widths, LegibleText, ::testing::Values(486, 1296));

// The knob row's divider at x = 216 in a real frame: one column of the divider colour with the
// frame colour on both sides, as crisp as a cell border.
TEST(CrispFrame, TheKnobRowDividerIsOneWholeColumn) {
    DrawingLibrary library;
    const FramePictures pictures = loadFramePictures();
    for (const int width : {648, 972}) {
        OwnedController controller;
        EditorState state;
        state.width = width;
        state.height = (width * 444 + 324) / 648;
        Bitmap bitmap(state.width, state.height);
        const auto g = graphicsFor(bitmap);
        ASSERT_TRUE(g);
        paintFrame(*g, state, *controller, pictures, now);
        const int x = width == 648 ? 216 : 324, y = width == 648 ? 300 : 450;  // above the knobs
        // Which of the two columns at the unit's edge it takes is the library's; one, whole, is ours.
        int full = 0;
        for (int column = x - 2; column <= x + 2; ++column) {
            if (bitmap.pixel(column, y) == palette::divider)
                ++full;
            else
                EXPECT_EQ(bitmap.pixel(column, y), palette::background) << width << ": column " << column;
        }
        EXPECT_EQ(full, 1) << width;
    }
}

// The browser opened through input, with a user preset library in a temporary folder.
class BrowserOpening : public ::testing::Test {
protected:
    void reopen() {
        if (state.presetsOpen) input.togglePresets();
        input.togglePresets();
        ASSERT_TRUE(state.presetsOpen);
    }

    TemporaryUserLibrary folder;
    const std::filesystem::path& library = folder.library;
    OwnedController controller;
    EditorState state;
    QuietHost host;
    Input input{state, *controller, host};
};

TEST_F(BrowserOpening, OpensOnTheLoadedPresetsPageWithItsRowUnderTheCursor) {
    reopen();
    EXPECT_EQ(state.presetRow, -1) << "nothing loaded: no row lit";
    EXPECT_TRUE(input.key(vk::up, false));
    EXPECT_EQ(state.presetRow, 21) << "Up from no lit row: the last of the Factory page's 22 rows";
    reopen();
    EXPECT_TRUE(input.key(vk::down, false));
    EXPECT_EQ(state.presetRow, 0) << "Down from no lit row: the first row";

    controller->setPresetTitle(std::u16string(factoryPresets[13].name));
    state.userPage = true;
    reopen();
    EXPECT_FALSE(state.userPage);
    EXPECT_EQ(state.presetRow, 13);

    for (int i = 1; i <= 21; ++i) {
        const std::string name =
            "Take " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".vantorixpreset";
        ASSERT_TRUE(saveUserPreset(library / name, defaults, true));
    }
    controller->setPresetTitle(u"Take 20");
    reopen();
    EXPECT_TRUE(state.userPage);
    EXPECT_EQ(state.userPageIndex, 1);
    EXPECT_EQ(state.presetRow, 1);
}

}  // namespace
}  // namespace saturate::test
