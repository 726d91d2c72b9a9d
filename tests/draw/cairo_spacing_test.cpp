// Small text keeps its letters evenly spaced: each glyph sits at its exact advance, not on the
// nearest whole pixel, so a run of equal letters shows equal gaps at any scale.
#include "draw/assets/typefaces.h"
#include "draw/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace motion::ui;

// The ink centre of each run of inked columns, left to right.
std::vector<double> inkCentres(const Bitmap& b) {
    std::vector<double> centres;
    double weighted = 0.0, total = 0.0;
    for (int x = 0; x < b.width(); ++x) {
        double column = 0.0;
        for (int y = 0; y < b.height(); ++y) column += static_cast<double>(b.pixel(x, y) & 0xFFu);
        if (column > 0.0) {
            weighted += column * x;
            total += column;
        } else if (total > 0.0) {
            centres.push_back(weighted / total);
            weighted = total = 0.0;
        }
    }
    return centres;
}

// The mean distance between the letters of a run of equal letters drawn at a world scale, in
// base units.
double letterStep(const FontFamily& ui, float s) {
    Bitmap bitmap(static_cast<int>(300 * s), static_cast<int>(20 * s));
    const auto g = graphicsFor(bitmap);
    if (!g) return 0.0;
    g->clear(0xFF000000);
    g->scale(s, s);
    g->drawString(u"l  l  l  l  l  l  l  l  l  l", Font{ui, 8, true}, {0, 0, 300, 20},
                  TextFormat{Align::near, false}, 0xFFFFFFFF);
    const std::vector<double> c = inkCentres(bitmap);
    if (c.size() != 10) return 0.0;
    return (c.back() - c.front()) / 9.0 / s;
}

class EvenSpacing : public ::testing::TestWithParam<float> {};

// Advances rounded to whole pixels would make the step a whole number of pixels at every scale,
// off by up to half a pixel from the true one.
TEST_P(EvenSpacing, LettersStandAtTheirTrueAdvanceAtEveryScale) {
    DrawingLibrary library;
    const TypeFaces faces = loadTypeFaces();
    ASSERT_TRUE(faces.ui.valid());
    const double truth = letterStep(faces.ui, 16.0f);  // a pixel is a sixteenth of a unit here
    ASSERT_GT(truth, 0.0);
    const float s = GetParam();
    EXPECT_NEAR(letterStep(faces.ui, s) * s, truth * s, 0.05) << "pixels per letter at scale " << s;
}

INSTANTIATE_TEST_SUITE_P(Scales, EvenSpacing, ::testing::Values(0.75f, 1.0f, 1.5f, 2.0f));

}  // namespace
