// The rasteriser of live measurements: exact areas for bars, ink in proportion to a line's length
// and width, nothing outside the clip, refusals that draw nothing; and through the build's backend,
// the same pixels in the same order as the backend's own shapes, with the weight of a stroked path.
#include "draw/graphics.h"
#include "draw/trace_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace motion::ui;

constexpr std::uint32_t sentinel = 0xFF102030u;

struct Canvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Canvas(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    PixelTarget target(Matrix m = {}, RectF clip = {-1e6f, -1e6f, 2e6f, 2e6f}) {
        PixelTarget t;
        EXPECT_TRUE(pixelTarget(t, pixels.data(), width, height, m, clip));
        return t;
    }
    // Alpha of every pixel, in pixels' worth of full coverage.
    double ink() const {
        double sum = 0;
        for (const std::uint32_t p : pixels) sum += (p >> 24) / 255.0;
        return sum;
    }
};

double overlap(int p, double low, double high) {
    return std::clamp(std::min(high, p + 1.0) - std::max(low, static_cast<double>(p)), 0.0, 1.0);
}

struct BarCase {
    const char* name;
    Bar bar;
    float width;
    Matrix transform;
};

TEST(TraceRaster, BarsCoverTheExactAreaOfEachPixel) {
    const BarCase cases[] = {
        {"whole pixels", {5, 2, 9, 0xFFFFFFFF}, 4, {}},
        {"fractional edges", {5.5f, 2.25f, 8.6f, 0xFFFFFFFF}, 2.5f, {}},
        {"upside down", {5.5f, 8.6f, 2.25f, 0xFFFFFFFF}, 2.5f, {}},
        {"narrower than a pixel", {4.5f, 1.1f, 3.3f, 0xFFFFFFFF}, 0.4f, {}},
        {"scaled and moved", {3, 1, 5, 0xFFFFFFFF}, 1.7f, {1.5f, 0, 0, 1.75f, 0.3f, -0.6f}},
    };
    for (const BarCase& c : cases) {
        Canvas canvas(16, 16);
        rasterBars(canvas.target(c.transform), std::span(&c.bar, 1), c.width);
        const double left = (c.bar.x - c.width / 2) * c.transform.m11 + c.transform.dx;
        const double right = (c.bar.x + c.width / 2) * c.transform.m11 + c.transform.dx;
        const double top = std::min(c.bar.top, c.bar.bottom) * c.transform.m22 + c.transform.dy;
        const double bottom = std::max(c.bar.top, c.bar.bottom) * c.transform.m22 + c.transform.dy;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const double want = 255.0 * overlap(x, left, right) * overlap(y, top, bottom);
                EXPECT_NEAR(canvas.at(x, y) >> 24, want, 0.51) << c.name << " at " << x << ", " << y;
                EXPECT_EQ(canvas.at(x, y) >> 24, canvas.at(x, y) & 0xFF) << "premultiplied white";
            }
    }
}

TEST(TraceRaster, ATranslucentBarBlendsOverWhatIsThere) {
    Canvas canvas(4, 4, 0xFF0000FFu);     // opaque blue
    const Bar bar{2, 0, 4, 0x80FF0000u};  // half-opaque red over pixels 0..3, whole
    rasterBars(canvas.target(), std::span(&bar, 1), 4);
    // red: 255 · 128/255 = 128; blue: 255 · (255 − 128)/255 = 127
    EXPECT_EQ(canvas.at(1, 1), 0xFF80007Fu);
}

// Bars side by side never overlap: a pixel two bars of one colour share is blended once with the
// sum of their parts, so a translucent row of bars shows no lighter seams; bars that do overlap
// are each blended, in their order.
TEST(TraceRaster, BarsSideBySideLeaveNoSeamAndOverlappingBarsAreEachBlended) {
    Canvas canvas(40, 10, 0xFF000000u);
    std::vector<Bar> row;
    for (int k = 0; k < 6; ++k)  // 5.3 wide, so the common edges fall inside pixels
        row.push_back({4.0f + 5.3f * static_cast<float>(k), 1, 9, 0x40FFFFFFu});
    rasterBars(canvas.target(), row, 5.3f);
    const std::uint32_t inside = canvas.at(4, 5);
    EXPECT_NE(inside, 0xFF000000u);
    for (int x = 3; x < 33; ++x) EXPECT_EQ(canvas.at(x, 5), inside) << "column " << x;

    Canvas layered(10, 10, 0xFF000000u);
    const std::vector<Bar> overlapping{{5, 0, 10, 0x80FF0000u}, {5, 0, 10, 0x800000FFu}};
    rasterBars(layered.target(), overlapping, 4);
    // red at half, then blue at half over it: red 128 · 127/255 = 64, blue 128
    EXPECT_EQ(layered.at(5, 5), 0xFF400080u);
}

struct LineCase {
    const char* name;
    double degrees;  // from the x axis, downwards; 90 is vertical
    float width;
    float scale;
};

TEST(TraceRaster, ALineCarriesInkInProportionToItsLengthAndWidth) {
    const LineCase cases[] = {
        {"flat, hairline", 0, 1.0f, 1}, {"flat, thin", 0, 0.5f, 1}, {"30°", 30, 1.4f, 1},
        {"60°, scaled", 60, 1.4f, 2},   {"steep", 85, 2.8f, 1},     {"vertical", 90, 1.0f, 1},
        {"wide", 20, 6.0f, 1},
    };
    for (const LineCase& c : cases) {
        Canvas canvas(200, 200);
        const double a = c.degrees * std::numbers::pi / 180.0, length = 60;
        const std::vector<PointF> points{
            {30, 40},
            {static_cast<float>(30 + length * std::cos(a)), static_cast<float>(40 + length * std::sin(a))}};
        ASSERT_TRUE(
            rasterLine(canvas.target(Matrix::scaling(c.scale, c.scale)), points, 0xFFFFFFFF, c.width));
        const double w = c.width * c.scale, l = length * c.scale;
        const double want = l * w + (w >= 1 ? std::numbers::pi * w * w / 4 : w * w);  // with its round ends
        EXPECT_NEAR(canvas.ink(), want, 0.04 * want) << c.name;
    }
}

TEST(TraceRaster, JoinsAreDrawnOnceAndLeaveNoGap) {
    // A translucent zigzag: where two segments meet, a pixel is blended once, never twice.
    const std::vector<PointF> zigzag{{10, 50}, {30, 10}, {50, 90}, {70, 20}, {90, 60}};
    Canvas canvas(100, 100);
    ASSERT_TRUE(rasterLine(canvas.target(), zigzag, 0x80FFFFFF, 2));
    std::uint32_t most = 0;
    for (const std::uint32_t p : canvas.pixels) most = std::max(most, p >> 24);
    EXPECT_EQ(most, 0x80u);
    for (int y = 12; y < 88; ++y) {  // every row the line crosses is inked
        int inked = 0;
        for (int x = 0; x < 100; ++x) inked += (canvas.at(x, y) >> 24) > 0;
        EXPECT_GT(inked, 0) << "row " << y;
    }
}

TEST(TraceRaster, NothingLandsOutsideTheClipOrTheImage) {
    Canvas canvas(40, 30, sentinel);
    // A clip from 5.5 to 30.2 across and 4.25 to 20.9 down keeps whole pixels 6..29 and 5..19.
    const PixelTarget t = canvas.target({}, {5.5f, 4.25f, 24.7f, 16.65f});
    EXPECT_EQ(t.clip, (PixelRect{6, 5, 24, 15}));
    const std::vector<Bar> bars{{3, -10, 50, 0xFFFFFFFF}, {20, 0, 25, 0xFFFFFFFF}, {45, 2, 8, 0xFFFFFFFF}};
    rasterBars(t, bars, 8);
    const std::vector<PointF> line{{-20, -5}, {10, 40}, {25, -10}, {60, 35}};
    ASSERT_TRUE(rasterLine(t, line, 0xFFFFFFFF, 3));
    int inside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= 6 && x < 30 && y >= 5 && y < 20;
            if (!in) { EXPECT_EQ(canvas.at(x, y), sentinel) << x << ", " << y; }
            inside += in && canvas.at(x, y) != sentinel;
        }
    EXPECT_GT(inside, 100);
}

TEST(TraceRaster, RefusedInputDrawsNothing) {
    const float nan = std::nanf("");
    const std::vector<std::vector<PointF>> refused{
        {{1, 1}, {nan, 4}, {8, 2}}, {{1, 1}, {5, INFINITY}}, {{1, 1}, {6, 3}, {5, 8}}};
    for (const auto& points : refused) {
        Canvas canvas(10, 10, sentinel);
        EXPECT_FALSE(rasterLine(canvas.target(), points, 0xFFFFFFFF, 1));
        EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), sentinel), 100);
    }
    for (const float width : {0.0f, -1.0f, nan, INFINITY}) {
        Canvas canvas(10, 10, sentinel);
        EXPECT_TRUE(rasterLine(canvas.target(), std::vector<PointF>{{1, 1}, {8, 8}}, 0xFFFFFFFF, width));
        const Bar bar{5, 1, 8, 0xFFFFFFFF};
        rasterBars(canvas.target(), std::span(&bar, 1), width);
        EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), sentinel), 100) << width;
    }
    Canvas canvas(10, 10, sentinel);
    const std::vector<Bar> bars{{nan, 1, 8, 0xFFFFFFFF}, {5, 1, INFINITY, 0xFFFFFFFF}, {2, 1, 3, 0xFFFFFFFF}};
    rasterBars(canvas.target(), bars, 2);
    EXPECT_EQ(std::count(canvas.pixels.begin(), canvas.pixels.end(), sentinel), 96) << "only the finite bar";
    PixelTarget t;
    EXPECT_FALSE(pixelTarget(t, canvas.pixels.data(), 10, 10, Matrix::scaling(-1, 1), {0, 0, 10, 10}));
    EXPECT_FALSE(pixelTarget(t, canvas.pixels.data(), 10, 10, {1, 0.5f, 0, 1, 0, 0}, {0, 0, 10, 10}));
}

// ---- through the build's backend ---------------------------------------------------------------

class DirectTraces : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library.started()); }
    DrawingLibrary library;
    const std::vector<Bar> bars{{20, 30, 70, 0x60FFAA33}, {26, 25, 60, 0x60FFAA33}, {32, 40, 80, 0x9033AAFF}};
    const std::vector<PointF> line{{10, 50}, {25, 20}, {40, 75}, {55, 35}, {70, 60}};
};

// Shapes before the traces lie under them, shapes after lie over them, and the traces are exactly
// what the rasteriser draws under the backend's transform and within its clip.
TEST_F(DirectTraces, TheBackendDrawsTheRasterisersPixelsInOrderWithItsOwnShapes) {
    const auto before = [](Graphics& g) {
        g.clear(0xFF203040);
        g.fillRectangle(0xFF80A0C0, {0, 0, 60, 40});
    };
    const auto after = [](Graphics& g) { g.fillEllipse(SolidBrush{0xC0E04010}, {30, 40, 40, 30}); };
    // A clip on whole device pixels: each backend reports its clip's bounds in its own way.
    const Matrix m = then(Matrix::scaling(1.5f, 1.5f), Matrix::translation(3, 2));
    const RectF clip{6, 10, 70, 50};

    Bitmap drawn(120, 120);
    {
        const auto g = graphicsFor(drawn);
        ASSERT_NE(g, nullptr);
        before(*g);
        g->translate(3, 2);
        g->scale(1.5f, 1.5f);
        EXPECT_EQ(g->transform(), m);
        g->clip(clip);
        g->drawBars(bars, 5);
        g->drawTrace(Pen{0xE0FFFFFF, 1.4f}, line);
        after(*g);
        EXPECT_EQ(g->lastStatus(), Status::ok);
    }
    Bitmap expected(120, 120);
    {
        const auto g = graphicsFor(expected);
        before(*g);
    }
    PixelTarget t;
    ASSERT_TRUE(pixelTarget(t, expected.pixels(), 120, 120, m, clip));
    rasterBars(t, bars, 5);
    ASSERT_TRUE(rasterLine(t, line, 0xE0FFFFFF, 1.4f));
    {
        const auto g = graphicsFor(expected);
        g->translate(3, 2);
        g->scale(1.5f, 1.5f);
        g->clip(clip);
        after(*g);
    }
    int differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) differing += drawn.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Through the backend the line weighs its length times its width (and its round ends), as the
// stroke it replaces ideally does, so a plot keeps its look; under a mirroring transform, which the
// rasteriser does not take, the backend strokes it itself.
TEST_F(DirectTraces, ALineWeighsItsLengthTimesItsWidthAndAMirroredOneIsStroked) {
    const auto ink = [](const Bitmap& b) {
        double sum = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) sum += (b.pixel(x, y) >> 24) / 255.0;
        return sum;
    };
    double length = 0;
    for (std::size_t k = 0; k + 1 < line.size(); ++k)
        length += std::hypot(line[k + 1].x - line[k].x, line[k + 1].y - line[k].y);
    for (const float width : {1.0f, 1.4f, 2.8f}) {
        Bitmap traced(100, 100), mirrored(100, 100);
        graphicsFor(traced)->drawTrace(Pen{0xFFFFFFFF, width}, line);
        {
            const auto g = graphicsFor(mirrored);
            g->translate(100, 0);
            g->scale(-1, 1);
            g->drawTrace(Pen{0xFFFFFFFF, width, true, true}, line);
            EXPECT_EQ(g->lastStatus(), Status::ok);
        }
        const double weight = length * width + std::numbers::pi * width * width / 4;
        EXPECT_NEAR(ink(traced), weight, 0.05 * weight) << width;
        EXPECT_GT(ink(mirrored), 0.5 * weight) << width;
    }
}

TEST_F(DirectTraces, ALineThatIsNotFiniteIsRefusedAndDrawsNothing) {
    Bitmap b(20, 20);
    const auto g = graphicsFor(b);
    g->clear(sentinel);
    g->drawTrace(Pen{0xFFFFFFFF, 1}, std::vector<PointF>{{1, 1}, {std::nanf(""), 5}, {9, 9}});
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(b.pixel(x, y), sentinel);
}

}  // namespace
