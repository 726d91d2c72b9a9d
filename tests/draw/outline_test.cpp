// Paths reduced to Béziers: arc angles, figure joining, transforms, cardinal splines; and the
// recording graphics' state stack.
#include "draw/outline.h"
#include "draw/recording.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace motion::ui;
using Kind = Segment::Kind;

PointF endOf(const Segment& s) { return s.kind == Kind::cubic ? s.p[2] : s.p[0]; }

void expectNear(PointF got, PointF want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

TEST(Outline, ArcRunsClockwiseFromItsStartAngle) {
    const auto s = outline(Path().addArc({0, 0, 100, 100}, 0.0f, 90.0f));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].kind, Kind::move);
    expectNear(s[0].p[0], {100, 50});
    expectNear(endOf(s.back()), {50, 100});
}

TEST(Outline, ArcAngleOnAnEllipseIsTheDirectionFromItsCentre) {
    // The ray at 45° meets the ellipse with half axes 100 and 50 where x = y = 1/sqrt(1/100² + 1/50²).
    const auto s = outline(Path().addArc({0, 0, 200, 100}, 45.0f, 10.0f));
    const float t = 1.0f / std::sqrt(1.0f / 10000.0f + 1.0f / 2500.0f);
    expectNear(s[0].p[0], {100 + t, 50 + t}, 1e-2f);
}

TEST(Outline, FullSweepArcsAndNegativeSweepsKeepTheirTurn) {
    const auto full = outline(Path().addArc({0, 0, 10, 10}, -55.0f, 290.0f));
    ASSERT_GE(full.size(), 5u);  // 290° needs four pieces of at most 90°
    const float a = -55.0f * 3.14159265f / 180.0f, b = 235.0f * 3.14159265f / 180.0f;
    expectNear(full[0].p[0], {5 + 5 * std::cos(a), 5 + 5 * std::sin(a)});
    expectNear(endOf(full.back()), {5 + 5 * std::cos(b), 5 + 5 * std::sin(b)});
    const auto back = outline(Path().addArc({0, 0, 10, 10}, 90.0f, -90.0f));
    expectNear(back[0].p[0], {5, 10});
    expectNear(endOf(back.back()), {10, 5});
}

TEST(Outline, AddsJoinTheOpenFigureUnlessANewOneIsStarted) {
    Path joined;
    joined.addLines({{0, 0}, {10, 0}}).addBezier({20, 0}, {25, 5}, {25, 5}, {30, 0});
    const auto s = outline(joined);
    ASSERT_EQ(s.size(), 4u);  // move, line, joining line, cubic
    EXPECT_EQ(s[2].kind, Kind::line);
    expectNear(s[2].p[0], {20, 0});

    Path separate;
    separate.addLines({{0, 0}, {10, 0}}).startFigure().addLines({{20, 0}, {30, 0}});
    const auto t = outline(separate);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].kind, Kind::move);
}

TEST(Outline, ContinuingFromTheCurrentPointAddsNoJoin) {
    Path slope;
    slope.addLines({{2, 5}, {8, 5}}).addBezier({8, 5}, {10, 13}, {15, 19}, {22, 19});
    const auto s = outline(slope);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].kind, Kind::cubic);
}

TEST(Outline, EllipsesAndRectanglesAreClosedFiguresOfTheirOwn) {
    Path p;
    p.addLines({{0, 0}, {5, 0}}).addEllipse({0, 0, 10, 10}).addLines({{20, 0}, {30, 0}});
    const auto s = outline(p);
    int moves = 0, closes = 0;
    for (const Segment& x : s) {
        moves += x.kind == Kind::move;
        closes += x.kind == Kind::close;
    }
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(outline(Path().addRectangle({1, 2, 3, 4})).back().kind, Kind::close);
}

TEST(Outline, TransformMapsOnlyWhatCameBeforeIt) {
    Path p;
    p.addLine({1, 1}, {2, 2}).transform(Matrix::scaling(10, 10)).startFigure().addLine({1, 1}, {2, 2});
    const auto s = outline(p);
    ASSERT_EQ(s.size(), 4u);
    expectNear(s[1].p[0], {20, 20});
    expectNear(s[3].p[0], {2, 2});
}

TEST(Outline, CardinalSplinePassesThroughEveryPoint) {
    const PointF points[] = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
    const auto s = outline(Path().addCardinalSpline(points, 0.34f));
    ASSERT_EQ(s.size(), 4u);
    for (int i = 1; i < 4; ++i) expectNear(endOf(s[i]), points[i]);
    // The tangent at an inner point follows the chord of its neighbours.
    const PointF c2 = s[1].p[1], c1 = s[2].p[0];
    EXPECT_NEAR((points[1].x - c2.x) / (c1.x - points[1].x), 1.0f, 1e-4f);
    expectNear(c1, {10 + 0.34f / 3 * 20, 5 + 0.34f / 3 * -5});
}

TEST(Outline, PolygonsFlattenCurvesAndDropDegenerateFigures) {
    const auto rings = polygons(outline(Path().addEllipse({0, 0, 100, 100}).addLine({0, 0}, {1, 1})), 0.25f);
    ASSERT_EQ(rings.size(), 1u);
    for (const PointF p : rings[0]) EXPECT_NEAR(std::hypot(p.x - 50, p.y - 50), 50.0f, 0.3f);
}

TEST(Recording, RestoreBringsBackTheTransformOfItsSave) {
    RecordingGraphics g;
    g.translate(5, 0);
    const GraphicsState outer = g.save();
    g.scale(2, 2);
    g.save();
    g.translate(1, 1);
    g.restore(outer);
    EXPECT_EQ(g.transform(), Matrix::translation(5, 0));
    EXPECT_EQ(g.depth(), 0);
    g.restore(outer);  // no longer open
    EXPECT_EQ(g.lastStatus(), Status::invalidParameter);
}

TEST(Recording, TransformsComposeInFront) {
    RecordingGraphics g;
    g.translate(10, 20);
    g.scale(2, 3);
    expectNear(g.transform().apply({1, 1}), {12, 23});
    g.fillRectangle(0xFF000000, {0, 0, 1, 1});
    EXPECT_EQ(g.calls().back().transform, g.transform());
    EXPECT_EQ(g.drawingCount(), 1u);
}

}  // namespace
