// The glyph painter, through the recording graphics: which marks draw, with what pen, where.
#include "draw/glyphs.h"
#include "draw/outline.h"
#include "draw/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using namespace motion::ui;
using glyphs::Mark;

std::vector<recorded::Stroke> strokes(const RecordingGraphics& g) {
    std::vector<recorded::Stroke> found;
    for (const Record& r : g.calls())
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call)) found.push_back(*s);
    return found;
}

// Points along the outline, Béziers sampled finely, with every figure's start first.
std::vector<PointF> trace(const Path& path) {
    std::vector<PointF> points;
    PointF current{};
    for (const Segment& s : outline(path)) {
        if (s.kind == Segment::Kind::cubic) {
            for (int i = 1; i <= 64; ++i) {
                const float t = static_cast<float>(i) / 64.0f, u = 1.0f - t;
                const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                points.push_back({a * current.x + b * s.p[0].x + c * s.p[1].x + d * s.p[2].x,
                                  a * current.y + b * s.p[0].y + c * s.p[1].y + d * s.p[2].y});
            }
            current = s.p[2];
        } else if (s.kind != Segment::Kind::close) {
            points.push_back(s.p[0]);
            current = s.p[0];
        }
    }
    return points;
}

int figures(const Path& path) {
    const auto segments = outline(path);
    return static_cast<int>(std::count_if(segments.begin(), segments.end(),
                                          [](const Segment& s) { return s.kind == Segment::Kind::move; }));
}

TEST(Glyphs, ValuesOutsideTheTableDrawNothingAndFailNothing) {
    for (const int value : {29, -1, 1000}) {
        RecordingGraphics g;
        glyphs::paint(g, static_cast<Mark>(value), {50, 50}, 24, 0xFFFFFFFF);
        EXPECT_EQ(g.drawingCount(), 0u) << value;
        EXPECT_EQ(g.lastStatus(), Status::ok) << value;
    }
}

TEST(Glyphs, EveryMarkIsOneRoundedStrokeInItsColour) {
    for (int value = 0; value <= 28; ++value) {
        RecordingGraphics g;
        glyphs::paint(g, static_cast<Mark>(value), {50, 50}, 24, 0xFF123456);
        const auto found = strokes(g);
        ASSERT_EQ(found.size(), 1u) << value;
        EXPECT_EQ(g.drawingCount(), 1u) << value;
        EXPECT_FALSE(found[0].path.empty()) << value;
        EXPECT_EQ(found[0].path.fillMode(), FillMode::alternate) << value;
        EXPECT_EQ(found[0].pen.colour, 0xFF123456u) << value;
        EXPECT_TRUE(found[0].pen.roundCaps && found[0].pen.roundJoins) << value;
    }
}

TEST(Glyphs, StrokeNeverThinnerThanTheMinimum) {
    const struct {
        float size, width;
    } cases[] = {{0.5f, 1.1f}, {12, 1.1f}, {15, 1.1f}, {16, 1.1f}, {24, 1.65f}, {96, 6.6f}};
    for (const auto& c : cases) {
        RecordingGraphics g;
        glyphs::paint(g, Mark::chevron, {10, 10}, c.size, 0xFFFFFFFF);
        ASSERT_EQ(strokes(g).size(), 1u);
        EXPECT_FLOAT_EQ(strokes(g)[0].pen.width, c.width) << c.size;
    }
}

// Joined figures would show as stray connecting strokes.
TEST(Glyphs, FiguresStayApartAsListed) {
    const struct {
        Mark mark;
        int figures;
    } cases[] = {{Mark::bars, 3},    {Mark::bell, 3}, {Mark::power, 2}, {Mark::slope, 1}, {Mark::blend, 2},
                 {Mark::waves, 2},   {Mark::span, 4}, {Mark::arch, 3},  {Mark::tray, 2},  {Mark::presets, 4},
                 {Mark::corners, 4}, {Mark::sine, 1}, {Mark::gauge, 2}, {Mark::nodes, 3}};
    for (const auto& c : cases) {
        RecordingGraphics g;
        glyphs::paint(g, c.mark, {12, 12}, 24, 0xFFFFFFFF);
        ASSERT_EQ(strokes(g).size(), 1u);
        EXPECT_EQ(figures(strokes(g)[0].path), c.figures) << static_cast<int>(c.mark);
    }
}

TEST(Glyphs, PowerMarkSitsOnItsCentreWithTheGapStraightUp) {
    RecordingGraphics g;
    glyphs::paint(g, Mark::power, {599.5f, 423}, 16, 0xFFF5F2E8);
    ASSERT_EQ(strokes(g).size(), 1u);
    const std::vector<PointF> points = trace(strokes(g)[0].path);
    const auto [left, right] =
        std::minmax_element(points.begin(), points.end(), [](PointF a, PointF b) { return a.x < b.x; });
    const float k = 16.0f / 24.0f;
    // The grid square spans 591.5..607.5; the ring spans grid x 5..19 of it.
    EXPECT_NEAR(left->x, 591.5f + 5 * k, 0.02f);
    EXPECT_NEAR(right->x, 591.5f + 19 * k, 0.02f);
    // The stem runs down from grid (12, 3); the ring's two ends mirror each other about x 599.5.
    EXPECT_NEAR(points[0].x, 599.5f, 1e-4f);
    EXPECT_NEAR(points[0].y, 415.0f + 3 * k, 1e-4f);
    const PointF first = points[2], last = points.back();
    EXPECT_NEAR(first.x + last.x, 2 * 599.5f, 0.01f);
    EXPECT_NEAR(first.y, last.y, 0.01f);
    EXPECT_LT(first.y, 423.0f);
}

TEST(Glyphs, NonFiniteSizeOrCentreDrawsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    RecordingGraphics g;
    glyphs::paint(g, Mark::plus, {10, 10}, nan, 0xFFFFFFFF);
    glyphs::paint(g, Mark::plus, {nan, 10}, 24, 0xFFFFFFFF);
    glyphs::paint(g, Mark::plus, {10, 10}, inf, 0xFFFFFFFF);
    EXPECT_EQ(g.drawingCount(), 0u);
}

}  // namespace
