// The panel face art through the recording graphics: the rainbow ramp, cell faces, the reveal and
// the clouds.
#include "draw/face_art.h"
#include "draw/outline.h"
#include "draw/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace motion::ui;
using crown::bifrost_control::Rgb;
using crown::bifrost_control::spectral;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

template <class Call>
std::vector<Call> all(const RecordingGraphics& g) {
    std::vector<Call> found;
    for (const Record& r : g.calls())
        if (const auto* c = std::get_if<Call>(&r.call)) found.push_back(*c);
    return found;
}

// Every outline point and control point: a curve lies inside the hull of its control points.
std::vector<PointF> hull(const Path& path) {
    std::vector<PointF> points;
    for (const Segment& s : outline(path)) {
        const int n = s.kind == Segment::Kind::cubic ? 3 : s.kind == Segment::Kind::close ? 0 : 1;
        for (int i = 0; i < n; ++i) points.push_back(s.p[i]);
    }
    return points;
}

TEST(Spectral, RampMatchesTheRainbowAndWrapsBothWays) {
    const struct {
        double x;
        Rgb colour;
    } cases[] = {
        {0, {255, 43, 109}},   {0.5, {255, 78, 67}},   {8, {255, 43, 109}}, {-1, {164, 63, 255}},
        {7.5, {210, 53, 182}}, {-8.5, {210, 53, 182}}, {3, {111, 226, 41}}, {1e300, {255, 43, 109}},
    };
    for (const auto& c : cases) EXPECT_EQ(spectral(c.x), c.colour) << c.x;
}

TEST(Spectral, NonFinitePositionsGiveTheFirstColour) {
    for (const double x : {nan, inf, -inf}) EXPECT_EQ(spectral(x), (Rgb{255, 43, 109})) << x;
}

bifrost::Transition lit(float progress, float level, std::uint64_t since) {
    bifrost::Transition t;
    t.progress = progress;
    t.level = level;
    t.since = since;
    return t;
}

TEST(FaceColour, UnlitOrSlimCellsGetNoFace) {
    const struct {
        RectF rect;
        float level;
    } cases[] = {
        {{0, 0, 54, 28}, 0.0f},       {{0, 0, 54, 28}, -1.0f}, {{0, 0, 54, 28}, float(nan)},
        {{0, 0, 2, 40}, 1.0f},        {{0, 0, 40, 2}, 1.0f},   {{0, 0, float(inf), 28}, 1},
        {{float(nan), 0, 54, 28}, 1},
    };
    for (const auto& c : cases) {
        RecordingGraphics g;
        bifrost::faceColour(g, c.rect, lit(1, c.level, 0));
        EXPECT_TRUE(g.calls().empty()) << c.rect.width << " x " << c.rect.height << " at level " << c.level;
    }
}

TEST(FaceColour, StillFaceIsOneWashOfTwentyOneStops) {
    for (const auto& t : {lit(1, 1, 777), lit(0.5f, 1, 0)}) {
        RecordingGraphics g;
        bifrost::faceColour(g, {216, 374, 54, 28}, t);
        EXPECT_EQ(g.drawingCount(), 1u);
        const auto fills = all<recorded::Fill>(g);
        ASSERT_EQ(fills.size(), 1u);
        const auto* wash = std::get_if<LinearGradientBrush>(&fills[0].brush);
        ASSERT_NE(wash, nullptr);
        EXPECT_EQ(wash->stops.size(), 21u);
        EXPECT_EQ(wash->from, (PointF{216, 374}));
        EXPECT_EQ(wash->to, (PointF{270, 374}));
        EXPECT_TRUE(all<recorded::ClipPath>(g).empty());
        EXPECT_EQ(g.depth(), 0);
    }
}

TEST(FaceColour, WashOpacityShimmersWhenActiveAndFadesOutInReverse) {
    const struct {
        bool active, reverse;
        float level;
        unsigned low, high;
    } cases[] = {{false, false, 1, 86, 86}, {true, false, 1, 79, 129}, {false, true, 0.1f, 60, 60}};
    for (const auto& c : cases) {
        bifrost::Transition t = lit(1, c.level, 0);
        t.active = c.active;
        t.reverse = c.reverse;
        t.phase = 0.3;
        RecordingGraphics g;
        bifrost::faceColour(g, {0, 0, 135, 82}, t);
        const auto fills = all<recorded::Fill>(g);
        ASSERT_EQ(fills.size(), 1u);
        for (const ColourStop& s : std::get<LinearGradientBrush>(fills[0].brush).stops) {
            EXPECT_GE(alphaOf(s.colour), c.low);
            EXPECT_LE(alphaOf(s.colour), c.high);
        }
    }
}

TEST(FaceColour, RunningFaceIsRevealedBehindTheEdge) {
    RecordingGraphics g;
    bifrost::faceColour(g, {0, 292, 216, 110}, lit(0.5f, 0.5f, 123456));
    EXPECT_EQ(all<recorded::ClipPath>(g).size(), 1u);
    EXPECT_EQ(all<recorded::Fill>(g).size() >= 1u, true);
    const auto images = all<recorded::DrawImage>(g);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 177);
    EXPECT_EQ(images[0].format, PixelFormat::argb);
    EXPECT_EQ(g.depth(), 0);
}

TEST(Reveal, RunningAtLevelZeroPaintsNothingNotEvenTheContent) {
    for (const float level : {0.0f, -0.5f, float(nan)}) {
        RecordingGraphics g;
        int painted = 0;
        bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, {0, 193, 648, 99}, 0.3f, level, false, true,
                                        99, 0.82f, [&] { ++painted; });
        EXPECT_EQ(painted, 0) << level;
        EXPECT_TRUE(g.calls().empty()) << level;
    }
}

TEST(Reveal, NotRunningPaintsJustTheContent) {
    RecordingGraphics g;
    bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, {0, 193, 648, 99}, 0.3f, 0.0f, false, false, 99,
                                    0.82f, [](Graphics& target) {
                                        target.fillRectangle(0xFF282823, {0, 193, 648, 99});
                                    });
    EXPECT_EQ(g.calls().size(), 1u);
}

const recorded::DrawImage band(const RectF& rect, float progress, float level, std::uint64_t since,
                               float scale) {
    RecordingGraphics g;
    bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, rect, progress, level, false, true, since, scale,
                                    [] {});
    const auto images = all<recorded::DrawImage>(g);
    EXPECT_EQ(images.size(), 1u);
    return images.empty() ? recorded::DrawImage{} : images[0];
}

TEST(Reveal, BandOfATallRectangleIsCappedAt112Rows) {
    const recorded::DrawImage image = band({10, 20, 300, 500}, 0.5f, 0.5f, 42, 1.0f);
    EXPECT_EQ(image.height, 112);
    EXPECT_EQ(image.source, (RectF{0, 0, 177, 112}));
    EXPECT_FLOAT_EQ(image.destination.height, 500.0f);
    EXPECT_FLOAT_EQ(image.destination.width, 177.0f);
    EXPECT_EQ(band({0, 0, 54, 27.5f}, 0.5f, 0.5f, 42, 0.34f).height, 28);
}

TEST(Reveal, BandGlowsAroundTheFrontAndIsRepeatable) {
    const RectF panel{0, 193, 648, 99};
    const recorded::DrawImage image = band(panel, 0.4f, 0.5f, 77, 0.82f);
    const float front = 0.0f - 72 * 0.82f + 0.5f * (648 + 144 * 0.82f);
    EXPECT_NEAR(image.destination.x, front - 88 * 0.82f, 1e-3f);
    int lit = 0;
    for (const std::uint32_t p : image.pixels) {
        lit += (p >> 24) != 0;
        EXPECT_LE(p >> 24, 247u);
    }
    EXPECT_GT(lit, 177 * 99 / 8);
    EXPECT_EQ(band(panel, 0.4f, 0.5f, 77, 0.82f).pixels, image.pixels);
    EXPECT_NE(band(panel, 0.4f, 0.5f, 78, 0.82f).pixels, image.pixels);
}

TEST(Reveal, LevelOneUncoversTheWholeRectangle) {
    const struct {
        RectF rect;
        float scale;
        bool reverse;
    } cases[] = {{{0, 193, 648, 99}, 0.82f, false},
                 {{0, 193, 648, 99}, 0.82f, true},
                 {{0, 292, 216, 110}, 1.0f, false},
                 {{216, 374, 54, 28}, 0.34f, false},
                 {{577, 402, 45, 42}, 0.33f, true}};
    for (const auto& c : cases) {
        for (const float progress : {0.1f, 0.45f, 0.8f}) {
            RecordingGraphics g;
            bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, c.rect, progress, 1.0f, c.reverse, true,
                                            31337, c.scale, [] {});
            const auto clips = all<recorded::ClipPath>(g);
            ASSERT_EQ(clips.size(), 1u);
            // Every point of the edge (all but the two far-left corners) lies right of the rectangle.
            for (const PointF p : hull(clips[0].path)) {
                if (p.x > c.rect.x - 140) {
                    EXPECT_GE(p.x, c.rect.right()) << c.rect.width << " at " << progress;
                }
            }
        }
    }
}

TEST(Reveal, NonFiniteOrExtremeInputsAreSafe) {
    RecordingGraphics g;
    int painted = 0;
    const auto count = [&] { ++painted; };
    bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, {0, 0, 100, 50}, float(nan), 0.5f, false, true,
                                    5, 1.0f, count);
    bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, {0, 0, 100, 50}, 0.5f, float(inf), true, true, 5,
                                    1.0f, count);
    bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, {0, 0, 100, 50}, 0.5f, 0.5f, false, true, 5,
                                    float(nan), count);
    bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, {0, 0, 100, 50}, 0.5f, 0.5f, false, true, 5,
                                    0.0f, count);
    for (const RectF huge :
         {RectF{1e30f, 0, 100, 50}, RectF{0, 0, 1e30f, 1e30f}, RectF{-1e30f, -1e30f, 0, 0}}) {
        bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, huge, 0.6f, 0.5f, false, true, ~0ull, 1.0f,
                                        count);
    }
    EXPECT_EQ(painted, 7);
    EXPECT_EQ(g.depth(), 0);
    EXPECT_EQ(g.lastStatus(), Status::ok);
}

TEST(RoundPath, IsOneClosedFigureFillingItsRectangle) {
    Path path;
    path.addLine({0, 0}, {5, 5});
    bifrost::roundPath(path, {280, 51, 187, 182}, 7);
    const auto segments = outline(path);
    int moves = 0;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (std::size_t i = 2; i < segments.size(); ++i) {
        moves += segments[i].kind == Segment::Kind::move;
        const PointF p = segments[i].kind == Segment::Kind::cubic ? segments[i].p[2] : segments[i].p[0];
        if (segments[i].kind == Segment::Kind::close) continue;
        left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y),
        bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(segments.back().kind, Segment::Kind::close);
    EXPECT_NEAR(left, 280, 1e-3);
    EXPECT_NEAR(right, 467, 1e-3);
    EXPECT_NEAR(top, 51, 1e-3);
    EXPECT_NEAR(bottom, 233, 1e-3);
}

TEST(Cloud, IsOneSoftEllipseWithItsCentreColour) {
    RecordingGraphics g;
    gas_grid::detail::cloud(g, {0, 51, 648, 241}, 0, 0.32, 0.5, 1.54, 1.14, 0.4, 51);
    const auto fills = all<recorded::Fill>(g);
    ASSERT_EQ(fills.size(), 1u);
    const auto& brush = std::get<PathGradientBrush>(fills[0].brush);
    EXPECT_EQ(alphaOf(brush.centreColour), 51u);
    EXPECT_EQ(alphaOf(brush.surroundColour), 0u);
    EXPECT_EQ(brush.centreColour & 0xFFFFFFu, brush.surroundColour & 0xFFFFFFu);
    ASSERT_EQ(brush.blend.size(), 5u);
    EXPECT_FLOAT_EQ(brush.blend[2].position, 0.51f);
    EXPECT_FLOAT_EQ(brush.blend[2].factor, 0.32f);
    const auto& ellipse = std::get<path_op::Ellipse>(fills[0].path.ops().at(0)).box;
    EXPECT_EQ(brush.centre, (PointF{ellipse.x + ellipse.width / 2, ellipse.y + ellipse.height / 2}));
    // θ = 0.4: the centre drifts right of 0.32 of the width.
    EXPECT_NEAR(brush.centre.x, (0.32 + 0.15 * std::sin(0.4)) * 648, 0.01);
}

TEST(Cloud, OutOfRangeAlphaIsClampedAndNonFiniteTimeDrawsNothing) {
    RecordingGraphics g;
    gas_grid::detail::cloud(g, {0, 0, 100, 100}, 0, 0.5, 0.5, 1, 1, 0, 999);
    gas_grid::detail::cloud(g, {0, 0, 100, 100}, nan, 0.5, 0.5, 1, 1, 0, 40);
    const auto fills = all<recorded::Fill>(g);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(alphaOf(std::get<PathGradientBrush>(fills[0].brush).centreColour), 255u);
}

}  // namespace
