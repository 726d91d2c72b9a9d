// Whole frames drawn with the build's backend at the smallest design size and the largest window,
// in the states a user sees most. With VANTORIX_EDITOR_FRAMES set to a folder, each frame is also
// written there as a PNG to be looked at.
#include "editor/input.h"
#include "editor/layout.h"
#include "presets/factory_presets.h"
#include "tests/editor/editor_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace saturate::test {
namespace {

using namespace motion::ui;

// A stereo-ish programme: a swelling envelope on the input, the output a little lower and rounder.
ScopeBlock programme() {
    // Each point holds input minimum, input maximum, output minimum and output maximum, in that
    // order. The lower sides are scaled by 0.93 and 0.95 so that the two halves of a trace differ
    // and a mirrored or swapped one can be seen.
    std::vector<std::array<float, 4>> points;
    for (int k = 0; k < 108; ++k) {
        // Dividing by 107, one less than the point count, makes t run from 0 to exactly 1.
        const float t = static_cast<float>(k) / 107.0f;
        // The swell stays between 0.25 and 0.80, and tanh is below 1, so the output stays under
        // 0.8 and no point reaches full scale. At k = 0 the swell is 0.25 and the output tanh(0.4)
        // / 1.25, about 0.30.
        const float swell = 0.25f + 0.55f * std::fabs(std::sin(6.0f * t)) * (0.4f + 0.6f * t);
        const float out = std::tanh(1.6f * swell) / 1.25f;
        points.push_back({-swell * 0.93f, swell, -out * 0.95f, out});
    }
    return scopeOf(points);
}

// A colour the frame must show at a base point, such as the body of an overlay.
struct Probe {
    PointF at;
    Argb colour;
};

// One state to draw. The name also becomes part of the PNG's file name, so two cases with the same
// name would overwrite each other's pictures.
struct Case {
    std::string name;
    // Runs after the common state is filled in, so it may override any of it. It gets the same
    // clock value the frame is painted with, which lets a case place a start time an exact
    // distance in the past.
    std::function<void(EditorState&, Controller&, std::uint64_t now)> setUp;
    std::optional<Probe> probe = std::nullopt;
    bool coversDisplay = false;  // an overlay hides the display where it is checked
};

// The pictures are loaded once for each test and shared by all its cases; everything a case
// changes is local to render.
class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        // The library has to be running before the pictures are loaded. A fatal failure here also
        // keeps the test body from running.
        ASSERT_TRUE(library.started());
        pictures = loadFramePictures();
    }

    // Draws the case at a width (the height follows the aspect) and checks the picture.
    void render(const Case& c, int width) {
        // A new controller and state for each picture: the cases set only what they need, and the
        // one that appends user files would otherwise add them again at the second width.
        OwnedController controller;
        MeterFeed feed(*controller);
        EditorState state;
        state.width = width;
        // Adding half of 648 before the integer division rounds to the nearest pixel: 486 gives
        // 333 and 972 gives 666.
        state.height = (width * 444 + 324) / 648;
        state.windowFocused = true;
        state.hostFrame = true;
        const std::uint64_t arrival = feed.deliver({0.62, 0.55, 0.12, 0.0}, programme(), 0);
        const std::uint64_t now = arrival + 20;
        c.setUp(state, *controller, now);

        Bitmap bitmap(state.width, state.height);
        const auto graphics = graphicsFor(bitmap);
        // A fatal failure leaves only this function, so the loop goes on to the next picture.
        ASSERT_TRUE(graphics);
        paintFrame(*graphics, state, *controller, pictures, now);
        EXPECT_EQ(graphics->lastStatus(), Status::ok) << c.name;
        const float unit = static_cast<float>(width) / 648.0f;
        // Turns a base point into a pixel, cutting off the fraction: at width 486 a unit is 0.75
        // pixels, so (300, 430) reads pixel (225, 322).
        const auto at = [&](float x, float y) {
            return bitmap.pixel(static_cast<int>(x * unit), static_cast<int>(y * unit));
        };
        // Checked in every case, so no overlay in the table may reach this point.
        EXPECT_EQ(at(300, 430), palette::background) << c.name << ": the status strip";
        if (!c.coversDisplay) {
            EXPECT_NE(at(300, 120), palette::background) << c.name << ": the display is not the frame colour";
        }
        // The match is exact, so a probe has to sit in a flat fill at all four widths, clear of
        // text and smoothed edges.
        if (c.probe) {
            EXPECT_EQ(at(c.probe->at.x, c.probe->at.y), c.probe->colour) << c.name << ": the overlay";
        }
        // The checks above do not stop the function, so a frame with wrong pixels is still written
        // and can be looked at.
        write(bitmap, c.name + "-" + std::to_string(width));
    }

    static void write(const Bitmap& bitmap, const std::string& name) {
        const char* folder = std::getenv("VANTORIX_EDITOR_FRAMES");
        if (folder == nullptr || *folder == '\0') return;
        const auto png = encodePng(bitmap);
        ASSERT_FALSE(png.empty());
        // The folder must already exist, as opening the stream does not create it; the check at
        // the end then fails. A picture from an earlier run is replaced.
        std::ofstream file(std::filesystem::path(folder) / (name + ".png"),
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        EXPECT_TRUE(file.good()) << name;
    }

    // Declared before the pictures so that it is destroyed after them.
    DrawingLibrary library;
    FramePictures pictures;
};

const Case cases[] = {
    {"signal", [](EditorState&, Controller&, std::uint64_t) {}},
    {"curve", [](EditorState& s, Controller&, std::uint64_t) { s.signalView = false; }},
    {"advanced-signal",
     [](EditorState& s, Controller& c, std::uint64_t) {
         s.advanced = true;
         s.advancedTime = 1;
         s.focus = control(tone);
         setValues(c, {{tone, 0.3}, {lowGuard, 0.6}, {compensate, 1}, {lowCutFrequency, 0.4}});
     }},
    {"advanced-curve",
     [](EditorState& s, Controller& c, std::uint64_t) {
         s.advanced = true;
         s.advancedTime = 1;
         s.signalView = false;
         s.scope = 2;
         setValues(c, {{colour, 1.0 / 6.0}, {drive, 0.7}, {output, 0.3}, {midMix, 0.5}});
     }},
    {"advanced-opening",
     [](EditorState& s, Controller&, std::uint64_t now) {
         s.advanced = true;
         // Part-way through the slide: the input tests put half-open at 285 after the start.
         s.advancedTime = now - 250;
         s.hover = advancedButton;
         s.hoverTime = now - 250;
     }},
    {"bypassed",
     [](EditorState& s, Controller& c, std::uint64_t) {
         s.signalView = false;
         s.focus = control(bypass);
         setValues(c, {{bypass, 1}});
     }},
    {"voicing-menu",
     [](EditorState& s, Controller& c, std::uint64_t) {
         s.colourMenu = true;
         // The highlighted row differs from the chosen voicing, which is row 3 at 3/6, so both
         // marks show.
         s.colourRow = 4;
         s.focus = control(colour);
         // A target of 0.5 makes the shared cut-off dial show the high cut.
         setValues(c, {{colour, 3.0 / 6.0}, {cutoffEditTarget, 0.5}, {highCutFrequency, 0.3}});
     }},
    {"browser-factory",
     [](EditorState& s, Controller& c, std::uint64_t) {
         s.presetsOpen = true;
         s.focus = presetsButton;
         s.presetRow = 2;
         c.applyPreset(factoryPresets[2].values);
         c.setPresetTitle(std::u16string(factoryPresets[2].name));
     },
     Probe{{188, 120}, palette::background}, true},
    {"browser-user-empty",
     [](EditorState& s, Controller&, std::uint64_t) {
         s.presetsOpen = true;
         s.userPage = true;
         s.presetRow = 3;
     },
     Probe{{300, 200}, palette::background}, true},
    {"browser-user-page",
     [](EditorState& s, Controller&, std::uint64_t) {
         s.presetsOpen = true;
         s.userPage = true;
         // Pages count from 0, so this is the second one, and the list must be long enough to
         // reach it.
         s.userPageIndex = 1;
         for (int i = 1; i <= 23; ++i)
             s.userFiles.push_back("User preset number " + std::to_string(i) +
                                   " with a long name.vantorixpreset");
     },
     std::nullopt, true},
    {"popup-menu",
     [](EditorState& s, Controller&, std::uint64_t) {
         s.menuParam = drive;
         s.menuRect = popupRect(150, 330);
     }},
    {"popup-typing",
     [](EditorState& s, Controller&, std::uint64_t) {
         s.menuParam = output;
         s.menuRect = popupRect(300, 120);
         s.typing = true;
         std::u16string_view typed = u"-4.5";
         // The copy writes no terminator; the text ends at the first zero left in the new state's
         // buffer.
         std::copy(typed.begin(), typed.end(), s.entryText.begin());
     },
     Probe{{455, 150}, 0xFF151B1F}, true},
    {"popup-typing-invalid",
     [](EditorState& s, Controller&, std::uint64_t) {
         s.menuParam = lowCutFrequency;
         s.menuRect = popupRect(600, 40);
         s.typing = true;
         s.entryInvalid = true;
         std::u16string_view typed = u"12a";
         std::copy(typed.begin(), typed.end(), s.entryText.begin());
     }},
    {"help-drive",
     [](EditorState& s, Controller& c, std::uint64_t now) {
         s.helpControl = control(drive);
         s.helpTime = now - 500;
         s.hover = control(drive);
         setValues(c, {{drive, 7.0 / 30.0}});
     },
     Probe{{200, 283}, 0xFF1A2027}},
    {"help-presets",
     [](EditorState& s, Controller&, std::uint64_t now) {
         s.helpControl = presetsButton;
         s.helpTime = now - 900;
         s.hover = presetsButton;
     }},
    {"help-oversampling",
     [](EditorState& s, Controller& c, std::uint64_t now) {
         s.advanced = true;
         s.advancedTime = 1;
         s.helpControl = control(oversampling);
         s.helpTime = now - 600;
         s.hover = control(oversampling);
         setValues(c, {{oversampling, 2.0 / 3.0}});
     }},
    {"long-title",
     [](EditorState&, Controller& c, std::uint64_t) { c.setPresetTitle(u"Vocal / Tube Presence"); }},
    {"browser-loaded-apart",
     [](EditorState& s, Controller& c, std::uint64_t) {
         s.presetsOpen = true;
         s.focus = presetsButton;
         // The selected row and the titled preset, number 11, are different here, unlike in
         // browser-factory.
         s.presetRow = 4;
         c.setPresetTitle(std::u16string(factoryPresets[11].name));
     },
     Probe{{188, 120}, palette::background}, true},
};

TEST_F(Frames, DrawWithTheBackendAtTheSmallestDesignAndTheLargestWindowSize) {
    // At these widths a base unit is exactly 1 or 2 pixels, so no checked point is cut to a
    // fraction.
    for (const Case& c : cases)
        for (const int width : {648, 1296}) render(c, width);
}

// The sizes between, where one base unit is not a whole number of pixels.
TEST_F(Frames, DrawWithTheBackendAtTheSmallestWindowAndBetween) {
    // Here a unit is 0.75 or 1.5 pixels, so edges can fall inside a pixel.
    for (const Case& c : cases)
        for (const int width : {486, 972}) render(c, width);
}

}  // namespace
}  // namespace saturate::test
