// The build's drawing backend against the rest of the surface's contract: save
// tokens, the transform it reports, refusals of bad input (which must leave the
// picture alone), fonts from memory and text. Backend-neutral: the same
// expectations hold for Cairo and GDI+.
#include "draw/assets/assets.h"
#include "draw/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace motion::ui;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Members are destroyed in reverse order: the surface goes first, then the bitmap it draws into,
// and the library last, after everything made through it. Keep the declarations in this order.
class Backend : public ::testing::Test {
protected:
    DrawingLibrary library;
    Bitmap bitmap{100, 100};
    std::unique_ptr<Graphics> g = graphicsFor(bitmap);

    void SetUp() override {
        ASSERT_TRUE(library.started());
        ASSERT_NE(g, nullptr);
        g->clear(0xFF000000);
    }

    // Pixels that are not the cleared black, inside or outside a rectangle of
    // pixels.
    int inked(int x0, int y0, int x1, int y1, bool inside = true) const {
        int count = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                // With `inside` false the same test counts the pixels outside the rectangle. The
                // far edges x1 and y1 are excluded, and any deviation from black counts, even a
                // faint antialiased edge.
                if (in == inside && bitmap.pixel(x, y) != 0xFF000000u) ++count;
            }
        return count;
    }
    int inkedAnywhere() const { return inked(0, 0, 100, 100); }
};

TEST_F(Backend, RestoringAnOuterSaveAlsoClosesTheInnerOnes) {
    const GraphicsState outer = g->save();
    g->translate(10, 0);
    const GraphicsState inner = g->save();
    g->scale(2, 2);
    g->restore(outer);
    EXPECT_EQ(g->transform(), Matrix{});
    EXPECT_EQ(g->lastStatus(), Status::ok);
    g->restore(inner);  // closed with the outer one
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
}

TEST_F(Backend, UnknownSaveTokensAreRefused) {
    for (const GraphicsState token : {-1, 0, 7}) {
        // A new surface for each token has no open saves, and the status read belongs to this
        // token's restore, not to the one before.
        auto fresh = graphicsFor(bitmap);
        fresh->restore(token);
        EXPECT_EQ(fresh->lastStatus(), Status::invalidParameter) << token;
    }
}

TEST_F(Backend, RestoreBringsBackTheStateOfItsOwnSave) {
    g->translate(5, 5);
    const GraphicsState first = g->save();
    g->scale(3, 3);
    const GraphicsState second = g->save();
    g->translate(1, 1);
    g->restore(second);
    // The offset stays at 5, 5: without the restore, the translate by 1 under a scale of 3 would
    // have made it 8, 8.
    EXPECT_EQ(g->transform(), (Matrix{3, 0, 0, 3, 5, 5}));
    g->restore(first);
    EXPECT_EQ(g->transform(), (Matrix{1, 0, 0, 1, 5, 5}));
}

TEST_F(Backend, TransformsComposeInFrontOfTheCurrentOne) {
    g->translate(50, 10);
    g->scale(2, 4);
    g->translate(1, 1);
    // A later call acts on the coordinates first, so the last translate is scaled by the call
    // before it: 50 + 2 * 1 = 52 and 10 + 4 * 1 = 14. Composing the other way round would give 101
    // and 41.
    EXPECT_EQ(g->transform(), (Matrix{2, 0, 0, 4, 52, 14}));
}

TEST_F(Backend, NonFiniteTransformsAreRefusedAndLeaveTheTransform) {
    g->translate(3, 4);
    g->translate(nan, 0);
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    g->scale(inf, 1);
    EXPECT_EQ(g->transform(), (Matrix{1, 0, 0, 1, 3, 4}));
}

TEST_F(Backend, PathsWithNonFiniteNumbersDrawNothing) {
    const PointF bad[] = {{0, 0}, {nan, 50}, {100, 100}};
    // One bad number spoils the whole path. The third path holds a complete ellipse and the fourth
    // a complete rectangle before the bad step, and still neither may be drawn.
    const Path paths[] = {
        Path().addRectangle({0, 0, nan, 100}),
        Path().addLines(bad),
        Path().addEllipse({0, 0, 100, 100}).addArc({0, 0, 100, 100}, inf, 90),
        Path().addRectangle({0, 0, 100, 100}).transform({nan, 0, 0, 1, 0, 0}),
        Path().addCardinalSpline(bad, 0.5f),
    };
    for (const Path& path : paths) {
        auto fresh = graphicsFor(bitmap);
        fresh->fill(SolidBrush{0xFFFFFFFF}, path);
        fresh->stroke(Pen{0xFFFFFFFF, 3}, path);
        EXPECT_EQ(fresh->lastStatus(), Status::invalidParameter);
    }
    // The bitmap is shared by the surfaces above and not cleared in between, so this one count
    // covers each fill and each stroke.
    EXPECT_EQ(inkedAnywhere(), 0);
}

TEST_F(Backend, BadPensAndBrushesDrawNothing) {
    const Path square = Path().addRectangle({10, 10, 80, 80});
    g->stroke(Pen{0xFFFFFFFF, nan}, square);
    g->stroke(Pen{0xFFFFFFFF, -2}, square);
    // Stops have to start at 0 and rise: the third gradient starts at 0.2, the fourth falls back
    // from 0.7 to 0.3. The first has equal end points, which give no line to run along.
    const Brush brushes[] = {
        LinearGradientBrush{{50, 50}, {50, 50}, 0xFFFF0000, 0xFF0000FF, {}},  // no direction
        LinearGradientBrush{{0, 0}, {nan, 0}, 0xFFFF0000, 0xFF0000FF, {}},
        LinearGradientBrush{{0, 0}, {100, 0}, 0, 0, {{0.2f, 0xFFFF0000}, {1, 0xFF0000FF}}},  // not from 0
        LinearGradientBrush{{0, 0}, {100, 0}, 0, 0, {{0, 0xFFFF0000}, {0.7f, 0xFF00FF00}, {0.3f, 0}, {1, 0}}},
        PathGradientBrush{Path(), {50, 50}, 0xFFFFFFFF, 0xFF0000FF, {}},  // no outline
        PathGradientBrush{Path().addEllipse({0, 0, 100, 100}), {nan, 50}, 0xFFFFFFFF, 0xFF0000FF, {}},
    };
    for (const Brush& brush : brushes) {
        auto fresh = graphicsFor(bitmap);
        fresh->fill(brush, square);
        EXPECT_EQ(fresh->lastStatus(), Status::invalidParameter) << &brush - brushes;
    }
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    EXPECT_EQ(inkedAnywhere(), 0);
}

TEST_F(Backend, RefusedClipsAndTransformsLeaveTheStateAsItWas) {
    g->clip(RectF{nan, 0, 50, 50});
    g->clip(Path().addRectangle({0, 0, inf, 10}));
    g->scale(0, 1);
    g->scale(1e6f, 1e6f);
    // The scale above was accepted, so this one would multiply to 1e39, beyond the largest float
    // of about 3.4e38. The product has to be checked, since 1e33 alone is a finite float.
    g->scale(1e33f, 1e33f);  // would overflow
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    EXPECT_EQ(g->transform(), (Matrix{1e6f, 0, 0, 1e6f, 0, 0}));
    // A new surface is needed because g is left scaled by 1e6. Had the refused clip or the zero
    // scale taken effect, the fill would miss some of the 10000 pixels.
    auto fresh = graphicsFor(bitmap);
    fresh->clip(RectF{nan, 0, 50, 50});
    fresh->scale(0, 0);
    fresh->fillRectangle(0xFFFFFFFF, {0, 0, 100, 100});
    EXPECT_EQ(inked(0, 0, 100, 100), 100 * 100);
}

TEST_F(Backend, ClipEndsWithTheRestoreOfItsSave) {
    const GraphicsState state = g->save();
    g->clip(RectF{0, 0, 10, 10});
    g->restore(state);
    g->fillRectangle(0xFFFFFFFF, {0, 0, 100, 100});
    EXPECT_EQ(inked(0, 0, 100, 100), 100 * 100);
}

TEST_F(Backend, ImagesRefuseEmptyAndOutsideSources) {
    const std::uint32_t pixels[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const Image image{pixels, 2, 2, PixelFormat::premultipliedArgb};
    const RectF sources[] = {{0, 0, 0, 2}, {0, 0, 2, -1}, {5, 5, 2, 2}, {0, nan, 2, 2}};
    for (const RectF& source : sources) {
        auto fresh = graphicsFor(bitmap);
        fresh->drawImage(image, {0, 0, 100, 100}, source, ImageWrap::tileFlipXY);
        EXPECT_EQ(fresh->lastStatus(), Status::invalidParameter);
    }
    g->drawImage({}, {0, 0, 100, 100}, {0, 0, 1, 1}, ImageWrap::none);
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    EXPECT_EQ(inkedAnywhere(), 0);
}

TEST_F(Backend, ImageWithinTheTransformLandsWhereItsRectangleMapsTo) {
    const std::uint32_t white[1] = {0xFFFFFFFF};
    g->translate(20, 30);
    g->scale(2, 2);
    g->drawImage({white, 1, 1, PixelFormat::premultipliedArgb}, {0, 0, 10, 5}, {0, 0, 1, 1},
                 ImageWrap::tileFlipXY);
    // The rectangle ends at x = 20 + 2 * 10 = 40 and y = 30 + 2 * 5 = 40, so its edges lie on
    // whole pixels and the counts can be exact: 200 inside, none outside.
    EXPECT_EQ(inked(20, 30, 40, 40, false), 0);
    EXPECT_EQ(inked(20, 30, 40, 40), 20 * 10);
}

TEST_F(Backend, PngDeclaringAHugeSizeIsRefusedBeforeDecoding) {
    // A valid signature and a header claiming 40000 x 40000 pixels, then nothing.
    const std::vector<std::uint8_t> png{0x89, 'P',  'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                                        13,   'I',  'H', 'D', 'R',  0,    0,    0x9C, 0x40, 0, 0,
                                        0x9C, 0x40, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    // At four bytes a pixel the claimed size would need 6.4 billion bytes; so short an input must
    // not lead to such an allocation.
    const Bitmap decoded = decodePng(png);
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(decoded.status(), Status::unknownImageFormat);
}

TEST_F(Backend, NonPngBytesAreNotDecoded) {
    // A 1x1 BMP: an image format the platform may read, but not a PNG.
    const std::vector<std::uint8_t> bmp{'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0,  1, 0,
                                        0,   0,   1,  0, 0, 0, 1, 0, 32, 0, 0,  0, 0, 0, 4,  0, 0,   0,  0, 0,
                                        0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 255};
    const Bitmap decoded = decodePng(bmp);
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(decoded.status(), Status::unknownImageFormat);
}

TEST_F(Backend, EmbeddedLogoDecodesWithItsSize) {
    // The counterpart to the refusals above, which a decoder that refused everything would pass.
    const Bitmap logo = decodePng(assets::logoPng());
    ASSERT_EQ(logo.status(), Status::ok);
    EXPECT_EQ(logo.width(), 1024);
    EXPECT_EQ(logo.height(), 294);
}

TEST(Surface, IsOnlyMadeForNonEmptyPremultipliedBitmaps) {
    // A plain TEST has no fixture to start the library, so it is started here, as the first local,
    // and outlives the bitmaps.
    DrawingLibrary library;
    Bitmap empty;
    Bitmap straight(10, 10, PixelFormat::argb);
    EXPECT_EQ(graphicsFor(empty), nullptr);
    EXPECT_EQ(graphicsFor(straight), nullptr);
    EXPECT_TRUE(encodePng(empty).empty());
}

TEST_F(Backend, ABrokenFontFileMarksTheCollectionAndKeepsTheGoodOnes) {
    const std::vector<std::uint8_t> junk(3000, 0x42);
    // The junk comes first, so the two fonts behind it are found only if the loader goes on after
    // a failure.
    const std::span<const std::uint8_t> files[] = {junk, assets::uiFontRegular(), assets::uiFontBold()};
    const FontCollection fonts = FontCollection::fromMemory(files);
    // The status reports the failure although the collection is usable, so a caller has to look at
    // the family lookup and not at this status alone.
    EXPECT_EQ(fonts.status(), Status::notTrueTypeFont);
    const FontLookup ui = fonts.family(assets::uiFamilyName);
    ASSERT_EQ(ui.status, Status::ok);
    EXPECT_TRUE(ui.family.valid());
    EXPECT_EQ(ui.family.name(), assets::uiFamilyName);
}

TEST_F(Backend, FamiliesAreFoundByExactNameOnly) {
    const std::span<const std::uint8_t> files[] = {assets::readoutFont()};
    const FontCollection fonts = FontCollection::fromMemory(files);
    ASSERT_EQ(fonts.status(), Status::ok);
    for (const std::u16string_view name : {u"DUNVESK", u"DUNVESK Sans", u"Readout", u""})
        EXPECT_FALSE(fonts.family(name).family.valid());
    EXPECT_EQ(FontCollection().family(assets::readoutFamilyName).status, Status::wrongState);
}

TEST_F(Backend, AFamilyOutlivesItsCollectionObject) {
    FontFamily family;
    {
        const std::span<const std::uint8_t> files[] = {assets::readoutFont()};
        // The collection is a temporary, gone at the end of this statement, and the array of spans
        // goes with the block; the family itself has to keep alive what drawing needs.
        family = FontCollection::fromMemory(files).family(assets::readoutFamilyName).family;
    }
    ASSERT_TRUE(family.valid());
    g->drawString(u"88", Font{family, 40, false}, {0, 0, 100, 100}, {Align::centre, false}, 0xFFFFFFFF);
    EXPECT_EQ(g->lastStatus(), Status::ok);
    EXPECT_GT(inkedAnywhere(), 50);
}

TEST_F(Backend, TextStaysInItsCentredLine) {
    const std::span<const std::uint8_t> files[] = {assets::uiFontRegular(), assets::uiFontBold()};
    const FontCollection fonts = FontCollection::fromMemory(files);
    const FontFamily ui = fonts.family(assets::uiFamilyName).family;
    ASSERT_TRUE(ui.valid());
    for (const bool bold : {false, true}) {
        g->clear(0xFF000000);
        g->drawString(u"Drive", Font{ui, 16, bold}, {0, 40, 100, 20}, {Align::centre, false}, 0xFFFFFFFF);
        EXPECT_EQ(g->lastStatus(), Status::ok);
        EXPECT_GT(inked(0, 40, 100, 60), 40) << bold;
        // The band reaches four pixels beyond the layout line above and below, so a slight
        // overhang passes but a second line of text does not.
        EXPECT_EQ(inked(0, 36, 100, 64, false), 0) << bold;
        // Centred on x = 50, the word may be at most 40 pixels wide to pass; text set from the
        // left edge would ink these columns.
        EXPECT_EQ(inked(0, 0, 30, 100), 0) << bold;  // centred: nothing at the left
    }
}

// Each library has its own way with a style the family lacks (Cairo emboldens the regular face,
// GDI+ draws it regular and reports the style missing); either way the text is drawn.
TEST_F(Backend, BoldWithoutABoldFaceIsStillDrawn) {
    const std::span<const std::uint8_t> files[] = {assets::readoutFont()};
    const FontCollection fonts = FontCollection::fromMemory(files);
    const FontFamily readout = fonts.family(assets::readoutFamilyName).family;
    ASSERT_TRUE(readout.valid());
    g->drawString(u"88", Font{readout, 30, true}, {0, 0, 100, 100}, {}, 0xFFFFFFFF);
    EXPECT_TRUE(g->lastStatus() == Status::ok || g->lastStatus() == Status::fontStyleNotFound);
    EXPECT_GT(inkedAnywhere(), 50);
}

TEST_F(Backend, TextWithoutAFamilyIsRefused) {
    // A default Font carries no family. The call is refused as a bad parameter; no substitute font
    // is drawn in its place.
    g->drawString(u"12", Font{}, {0, 0, 100, 100}, {}, 0xFFFFFFFF);
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    EXPECT_EQ(inkedAnywhere(), 0);
}

}  // namespace
