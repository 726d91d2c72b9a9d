// The product mark through the recording graphics: placement in the header and a clean state after.
#include "draw/brand_mark.h"
#include "draw/outline.h"
#include "draw/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace motion::ui;

// Draws the mark into a recorder and checks the recorded calls instead of pixels. The box starts
// inside out, so the first point added sets all four sides. Each test makes its own recorder, and
// the placement test picks the fill and the stroke out of the recorded calls, then maps each path
// through the transform stored with that call. Its limits are therefore in header coordinates, not
// in the units of the paths.
struct Bounds {
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    void add(PointF p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
};

// Bounds of the path's outline (Béziers sampled) mapped through the world transform of the call.
Bounds bounds(const Path& path, const Matrix& world) {
    Bounds b;
    PointF current{};
    for (const Segment& s : outline(path)) {
        if (s.kind == Segment::Kind::cubic) {
            // Sampling starts at 1/64 because t = 0 is the end of the segment before, which is
            // already in the box.
            for (int i = 1; i <= 64; ++i) {
                const float t = static_cast<float>(i) / 64.0f, u = 1.0f - t;
                const float a = u * u * u, bb = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                b.add(world.apply({a * current.x + bb * s.p[0].x + c * s.p[1].x + d * s.p[2].x,
                                   a * current.y + bb * s.p[0].y + c * s.p[1].y + d * s.p[2].y}));
            }
            current = s.p[2];
        } else if (s.kind != Segment::Kind::close) {
            b.add(world.apply(s.p[0]));
            current = s.p[0];
        }
    }
    return b;
}

TEST(BrandMark, LeavesTheCallersTransformAndStateAsFound) {
    RecordingGraphics g;
    // A transform other than identity, so a mark that reset the matrix instead of restoring it
    // would fail here.
    g.scale(1.5f, 1.5f);
    g.translate(3, 4);
    const Matrix before = g.transform();
    vantorixMark(g, 133, 11.8f, 143);
    EXPECT_EQ(g.transform(), before);
    EXPECT_EQ(g.depth(), 0);
    EXPECT_EQ(g.lastStatus(), Status::ok);
}

TEST(BrandMark, EmblemAndWordLandInTheHeader) {
    RecordingGraphics g;
    EXPECT_EQ(vantorixMark(g, 133, 11.8f, 143), Status::ok);
    EXPECT_EQ(g.drawingCount(), 2u);
    const recorded::Fill* emblem = nullptr;
    const recorded::Stroke* word = nullptr;
    Matrix emblemWorld, wordWorld;
    for (const Record& r : g.calls()) {
        // The transform is taken from the same record as the call, since the two drawings may be
        // made under different ones.
        if (const auto* f = std::get_if<recorded::Fill>(&r.call)) emblem = f, emblemWorld = r.transform;
        if (const auto* s = std::get_if<recorded::Stroke>(&r.call)) word = s, wordWorld = r.transform;
    }
    ASSERT_NE(emblem, nullptr);
    ASSERT_NE(word, nullptr);

    const Bounds e = bounds(emblem->path, emblemWorld);
    EXPECT_NEAR(e.left, 134.9f, 0.05f);
    EXPECT_NEAR(e.right, 157.7f, 0.05f);
    EXPECT_NEAR(e.top, 14.0f, 0.05f);
    EXPECT_NEAR(e.bottom, 37.1f, 0.05f);
    EXPECT_EQ(std::get<LinearGradientBrush>(emblem->brush).stops.size(), 3u);

    // Stroke centres: x 115..517 and y 29..73 of the design, so the word ends near x 272.
    const float s = 143.0f / 532.0f;
    const Bounds w = bounds(word->path, wordWorld);
    EXPECT_GE(w.left, 133 + 115 * s - 0.01f);
    // 133 + 517 * 143 / 532 is about 272.0. The box holds the path's points without the pen's
    // width, so it compares with stroke centres.
    EXPECT_NEAR(w.right, 133 + 517 * s, 1.0f);
    EXPECT_NEAR(w.top, 11.8f + 29 * s, 0.01f);
    EXPECT_NEAR(w.bottom, 11.8f + 73 * s, 0.01f);
    EXPECT_EQ(word->pen.colour, 0xFFF4F1EAu);
    EXPECT_FLOAT_EQ(word->pen.width, 8.2f);
    EXPECT_FALSE(word->pen.roundCaps || word->pen.roundJoins);
}

}  // namespace
