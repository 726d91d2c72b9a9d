// The build's drawing backend, checked by its pixels on simple shapes (with a tolerance: each
// library anti-aliases in its own way). Natively this is Cairo; the Windows build runs it with GDI+.
#include "draw/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace motion::ui;

// Channels run 0 to 255 and are signed, so near can subtract two of them without wrapping below
// zero.
struct Rgba {
    int r, g, b, a;
};

// Straight colour of a premultiplied pixel.
Rgba at(const Bitmap& bitmap, int x, int y) {
    // The packed pixel holds alpha in its top byte, then red, green and blue.
    const std::uint32_t p = bitmap.pixel(x, y);
    const int a = static_cast<int>(p >> 24);
    // Adding a / 2 rounds the division to nearest: alpha 128 with stored red 64 gives (16320 + 64)
    // / 128 = 128. A fully transparent pixel has no colour to recover, and returning 0 avoids
    // dividing by zero.
    auto straight = [a](std::uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF), a};
}

::testing::AssertionResult near(const Rgba& got, const Rgba& want, int tolerance = 8) {
    // Each channel must be within the tolerance on its own, limit included, so a tolerance of 0
    // demands an exact match.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << "), want (" << want.r
           << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

class Pixels : public ::testing::Test {
protected:
    // Declaration order matters: members are destroyed in reverse, so g goes first, then the
    // bitmap it draws into, then the library.
    DrawingLibrary library;
    Bitmap bitmap{100, 100};
    std::unique_ptr<Graphics> g = graphicsFor(bitmap);

    // A fatal failure here keeps googletest from running the test body, which is why the tests use
    // g without checking it.
    void SetUp() override {
        ASSERT_TRUE(library.started());
        ASSERT_NE(g, nullptr);
        // Opaque black is the ground that the later "not drawn" checks compare with.
        g->clear(0xFF000000);
    }
};

TEST_F(Pixels, ClearFillsEveryPixelOpaque) {
    g->clear(0xFF204060);
    // A clear has no edges to anti-alias, so two opposite corners must match exactly.
    EXPECT_TRUE(near(at(bitmap, 0, 0), {0x20, 0x40, 0x60, 255}, 0));
    EXPECT_TRUE(near(at(bitmap, 99, 99), {0x20, 0x40, 0x60, 255}, 0));
    EXPECT_EQ(g->lastStatus(), Status::ok);
}

// A bitmap over pixels owned elsewhere (a window's shared memory) is drawn straight into them; a copy
// owns its own pixels, and a moved-from bitmap lets go of them.
TEST_F(Pixels, ABitmapOverOutsidePixelsDrawsIntoThemAndItsCopyOwnsItsOwn) {
    std::vector<std::uint32_t> outside(20 * 10, 0xFF000000u);
    Bitmap over = Bitmap::over(outside.data(), 20, 10);
    ASSERT_EQ(over.pixels(), outside.data());
    // The temporary Graphics is gone at the end of this statement, so nothing still draws on the
    // bitmap when the vector is read. Pixel (13, 7) sits at index 7 * 20 + 13 = 153, as rows
    // follow each other without padding.
    graphicsFor(over)->fillRectangle(SolidBrush{0xFF204060}, {0, 0, 20, 10});
    EXPECT_EQ(outside[7 * 20 + 13], 0xFF204060u);

    const Bitmap copy = over;
    EXPECT_NE(copy.pixels(), outside.data());
    EXPECT_EQ(copy.pixel(13, 7), 0xFF204060u);
    // Changing the outside pixel after the copy was made would show through if the two shared
    // storage.
    outside[7 * 20 + 13] = 0;
    EXPECT_EQ(copy.pixel(13, 7), 0xFF204060u);

    const Bitmap moved = std::move(over);
    // The move hands on the same outside address; no pixels are copied.
    EXPECT_EQ(moved.pixels(), outside.data());
    EXPECT_TRUE(over.empty());  // a moved-from bitmap is empty
    EXPECT_EQ(Bitmap::over(nullptr, 20, 10).status(), Status::invalidParameter);
}

TEST_F(Pixels, LinearGradientHasItsEndColoursAndTilesBeyondThem) {
    // The ramp is 80 pixels long from x = 10. The centre of pixel 50 lies 40.5 / 80 along it, an
    // almost even mix of red and blue. Pixel 92 lies at 82.5 / 80, which wraps to about 0.03 and
    // is red again; a clamped or mirrored ramp would be blue there.
    g->fillRectangle(LinearGradientBrush{{10, 0}, {90, 0}, 0xFFFF0000, 0xFF0000FF, {}}, {0, 0, 100, 100});
    EXPECT_TRUE(near(at(bitmap, 10, 50), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(near(at(bitmap, 89, 50), {0, 0, 255, 255}, 12));
    EXPECT_TRUE(near(at(bitmap, 50, 50), {128, 0, 128, 255}, 16));
    // Tiled: just past the far end the ramp starts again at its first colour.
    EXPECT_GT(at(bitmap, 92, 50).r, 200);
}

TEST_F(Pixels, PresetBlendPlacesItsMiddleColour) {
    g->fillRectangle(
        LinearGradientBrush{
            {0, 0}, {100, 0}, 0xFFFF0000, 0xFF0000FF, {{0, 0xFFFF0000}, {0.5f, 0xFF00FF00}, {1, 0xFF0000FF}}},
        {0, 0, 100, 100});
    // The two end colours alone would give purple here, so green shows that the stops decide the
    // ramp.
    EXPECT_TRUE(near(at(bitmap, 50, 50), {0, 255, 0, 255}, 16));
    EXPECT_TRUE(near(at(bitmap, 1, 50), {255, 0, 0, 255}, 16));
}

TEST_F(Pixels, FillStaysInsideTheClip) {
    // The clip covers pixels 20 to 59 both ways. Of the two black samples, (10, 10) lies before it
    // on both axes and (70, 40) is past its right side only.
    g->clip(RectF{20, 20, 40, 40});
    g->fillRectangle(0xFFFFFFFF, {0, 0, 100, 100});
    EXPECT_TRUE(near(at(bitmap, 40, 40), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(bitmap, 10, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(bitmap, 70, 40), {0, 0, 0, 255}));
}

TEST_F(Pixels, ClipsIntersectAndRestoreBringsBackTransformAndClip) {
    // The state is saved before the transform and the clips change, so restoring it must undo
    // both.
    const GraphicsState state = g->save();
    g->translate(50, 0);
    // The later scale applies to coordinates first: x maps to 50 + 2x. In the other order it would
    // be 100 + 2x, off the bitmap.
    g->scale(2, 2);
    g->clip(RectF{0, 0, 10, 10});  // pixels 50..70 x 0..20
    g->clip(RectF{5, 0, 20, 20});  // intersected: pixels 60..70
    // The fill reaches from pixel 50 past the right edge, so only the clips can keep column 55
    // black.
    g->fillRectangle(0xFFFFFFFF, {0, 0, 50, 50});
    EXPECT_TRUE(near(at(bitmap, 65, 10), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(bitmap, 55, 10), {0, 0, 0, 255}));
    g->restore(state);
    EXPECT_EQ(g->transform(), Matrix{});
    // This band lies below the old clip's rows and spans the full width, so green near both ends
    // shows that neither the clip nor the transform is left.
    g->fillRectangle(0xFF00FF00, {0, 80, 100, 20});
    EXPECT_TRUE(near(at(bitmap, 5, 90), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(bitmap, 95, 90), {0, 255, 0, 255}));
}

TEST_F(Pixels, ClipToAPathKeepsItsInside) {
    g->clip(Path().addEllipse({0, 0, 100, 100}));
    g->fillRectangle(0xFFFFFFFF, {0, 0, 100, 100});
    EXPECT_TRUE(near(at(bitmap, 50, 50), {255, 255, 255, 255}));
    // The corner pixel is about 66 from the centre, beyond the ellipse's radius of 50, though
    // inside its bounding rectangle.
    EXPECT_TRUE(near(at(bitmap, 3, 3), {0, 0, 0, 255}));
}

TEST_F(Pixels, AlternateRuleLeavesTheInnerFigureAHole) {
    // The centre lies inside both rectangles, an even count, so the alternate rule leaves it
    // unpainted.
    g->fill(SolidBrush{0xFFFFFFFF}, Path().addRectangle({10, 10, 80, 80}).addRectangle({30, 30, 40, 40}));
    EXPECT_TRUE(near(at(bitmap, 20, 20), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(bitmap, 50, 50), {0, 0, 0, 255}));
    // Both rectangles are added the same way round, so the centre's winding number is not zero and
    // it is filled. Green tells this fill from the white one before it.
    g->fill(SolidBrush{0xFF00FF00},
            Path(FillMode::winding).addRectangle({10, 10, 80, 80}).addRectangle({30, 30, 40, 40}));
    EXPECT_TRUE(near(at(bitmap, 50, 50), {0, 255, 0, 255}));
}

TEST_F(Pixels, PathGradientRunsFromCentreColourToSurround) {
    Path ellipse;
    ellipse.addEllipse({0, 0, 100, 100});
    g->fill(PathGradientBrush{ellipse, {50, 50}, 0xFFFFFFFF, 0xFF0000FF, {}}, ellipse);
    EXPECT_TRUE(near(at(bitmap, 50, 50), {255, 255, 255, 255}, 16));
    // Pixel (50, 2) is 47.5 of 50 from the centre, 95% of the way to the surround colour, so
    // little red is left.
    const Rgba edge = at(bitmap, 50, 2);
    EXPECT_LT(edge.r, 60);
    EXPECT_GT(edge.b, 200);
    EXPECT_TRUE(near(at(bitmap, 2, 2), {0, 0, 0, 255}));  // outside the path
}

TEST_F(Pixels, StrokeWidthIsInTransformedUnits) {
    g->scale(4, 4);
    g->drawLine(Pen{0xFFFFFFFF, 2.0f}, {0, 12.5f}, {25, 12.5f});  // 8 pixels high around y = 50
    // Width 2 scaled by 4 covers rows 46 to 53. An unscaled pen would ink only rows 49 and 50 and
    // leave this sample black.
    EXPECT_TRUE(near(at(bitmap, 50, 47), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(bitmap, 50, 52), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(bitmap, 50, 58), {0, 0, 0, 255}));
}

TEST_F(Pixels, ArcsRunClockwiseFromTheirStartAngle) {
    // A quarter from 0° (right) clockwise to 90° (bottom) on a circle of radius 40 around (50, 50).
    g->drawArc(Pen{0xFFFFFFFF, 4.0f}, {10, 10, 80, 80}, 0.0f, 90.0f);
    // At 45° the circle passes through 50 + 40 · 0.707 ≈ 78 on both axes. With y pointing down, an
    // arc run the other way would pass through (78, 22) instead.
    EXPECT_GT(at(bitmap, 78, 78).r, 200);  // 45°, lower right
    EXPECT_LT(at(bitmap, 78, 22).r, 40);   // upper right: not drawn
    EXPECT_LT(at(bitmap, 22, 78).r, 40);   // lower left: not drawn
}

TEST_F(Pixels, StraightArgbImageIsBlendedByItsAlpha) {
    // The second pixel is half-opaque green in straight form, its green above its alpha. Over blue
    // it gives green 255 · 128/255 = 128 and leaves blue at 127.
    const std::uint32_t pixels[2] = {0xFFFF0000, 0x8000FF00};
    g->clear(0xFF0000FF);
    // Each source pixel is stretched over 50 columns, with centres at 25 and 75. The samples at 10
    // and 90 lie outside those centres, where the flipped tiling repeats the same colour and
    // smoothing cannot mix in the other one.
    g->drawImage({pixels, 2, 1, PixelFormat::argb}, {0, 0, 100, 100}, {0, 0, 2, 1}, ImageWrap::tileFlipXY);
    EXPECT_TRUE(near(at(bitmap, 10, 50), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(near(at(bitmap, 90, 50), {0, 128, 127, 255}, 12));
}

// A file that cannot be opened yields an empty vector, not an error, so callers assert on the size
// first. Binary mode keeps the bytes unchanged on Windows.
std::vector<std::uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(VANTORIX_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Pixels, PngIsDecodedWithItsAlpha) {
    const std::vector<std::uint8_t> png = fixture("red_and_half_green.png");
    ASSERT_FALSE(png.empty());
    const Bitmap logo = decodePng(png);
    ASSERT_EQ(logo.status(), Status::ok);
    // The size is asserted because the source rectangle below is written for exactly 4 by 4
    // pixels.
    ASSERT_EQ(logo.width(), 4);
    ASSERT_EQ(logo.height(), 4);
    g->clear(0xFF0000FF);
    g->setInterpolation(Interpolation::highQualityBicubic);
    g->drawImage(logo.image(), {0, 0, 100, 100}, {0, 0, 4, 4}, ImageWrap::tileFlipXY);
    EXPECT_TRUE(near(at(bitmap, 10, 50), {255, 0, 0, 255}, 12));
    EXPECT_TRUE(near(at(bitmap, 90, 50), {0, 128, 127, 255}, 12));
}

TEST_F(Pixels, PartOfAnImageFillsTheDestination) {
    const std::uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // The source rectangle picks only the second pixel, green. Its neighbours are red and blue, so
    // reading outside the rectangle would show, most of all near the destination's edges, where
    // the tolerance is wider.
    g->drawImage({pixels, 4, 1, PixelFormat::premultipliedArgb}, {0, 0, 100, 100}, {1, 0, 1, 1},
                 ImageWrap::tileFlipXY);
    EXPECT_TRUE(near(at(bitmap, 50, 50), {0, 255, 0, 255}, 12));
    EXPECT_TRUE(near(at(bitmap, 2, 2), {0, 255, 0, 255}, 40));
    EXPECT_TRUE(near(at(bitmap, 97, 97), {0, 255, 0, 255}, 40));
}

TEST_F(Pixels, PngRoundTripsThroughTheEncoder) {
    g->clear(0xFF336699);
    g->fillRectangle(0x80FFFFFF, {0, 0, 50, 100});
    const std::vector<std::uint8_t> png = encodePng(bitmap);
    ASSERT_FALSE(png.empty());
    const Bitmap back = decodePng(png);
    ASSERT_EQ(back.status(), Status::ok);
    ASSERT_EQ(back.width(), 100);
    EXPECT_TRUE(near(at(back, 75, 50), {0x33, 0x66, 0x99, 255}, 1));
    // The blended half is compared with the source bitmap, not with a computed colour, so only
    // encoding and decoding are measured and not the backend's blending.
    EXPECT_TRUE(near(at(back, 25, 50), at(bitmap, 25, 50), 1));
}

TEST_F(Pixels, BrokenPngGivesAnEmptyBitmapAndDrawingGoesOn) {
    std::vector<std::uint8_t> png = fixture("red_and_half_green.png");
    // With 40 bytes or fewer, the resize would not cut the file, and could pad it with zeros
    // instead.
    ASSERT_GT(png.size(), 40u);
    png.resize(40);  // cut inside the image data
    const std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
    for (const auto& bytes : {png, junk, std::vector<std::uint8_t>{}}) {
        const Bitmap broken = decodePng(bytes);
        EXPECT_TRUE(broken.empty());
        EXPECT_NE(broken.status(), Status::ok);
        // Drawing the empty image must leave g usable, which the fill after the loop confirms.
        g->drawImage(broken.image(), {0, 0, 10, 10}, {0, 0, 4, 4}, ImageWrap::none);
    }
    g->fillRectangle(0xFFFFFFFF, {0, 0, 100, 100});
    EXPECT_TRUE(near(at(bitmap, 50, 50), {255, 255, 255, 255}));
}

TEST_F(Pixels, BrokenFontBlobGivesNoFamily) {
    const std::vector<std::uint8_t> junk(2000, 0x5A);
    // The span only refers to junk, which is declared earlier and so outlives the collection.
    const std::span<const std::uint8_t> files[] = {junk};
    const FontCollection fonts = FontCollection::fromMemory(files);
    const FontLookup lookup = fonts.family(u"DUNVESK Readout");
    EXPECT_FALSE(lookup.family.valid());
    EXPECT_NE(lookup.status, Status::ok);
    // Text in an invalid family must not stop later drawing; the full fill after it covers
    // whatever this call did.
    g->drawString(u"12.0 dB", Font{lookup.family, 14, false}, {0, 0, 100, 100}, {}, 0xFFFFFFFF);
    g->fillRectangle(0xFFFFFFFF, {0, 0, 100, 100});
    EXPECT_TRUE(near(at(bitmap, 50, 50), {255, 255, 255, 255}));
}

TEST_F(Pixels, MissingSystemFamilyIsReportedNotSubstituted) {
    // Font systems often answer an unknown name with a fallback face, so both the family and the
    // exact status are checked.
    const FontLookup lookup = systemFamily(u"No Such Family Anywhere 1f3a");
    EXPECT_FALSE(lookup.family.valid());
    EXPECT_EQ(lookup.status, Status::fontFamilyNotFound);
}

}  // namespace
