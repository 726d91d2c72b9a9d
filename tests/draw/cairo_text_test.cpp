// The Cairo backend's own behaviour: fonts from fontconfig and from memory, text placement, and
// the refusals that keep one bad argument from breaking the context (Cairo's errors are sticky).
#include "draw/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

// Fontconfig 2.14 loses a few hundred bytes while parsing its configuration files, once per
// process; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace motion::ui;

constexpr const char* dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* dejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr Argb black = 0xFF000000, white = 0xFFFFFFFF;

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once. Callers take empty to mean the font is not installed and skip.
std::vector<std::uint8_t> fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The box starts inside out, so the first pixel found sets all four sides. The right and bottom
// edges are inclusive: ink in columns 20 to 79 gives right = 79. With no ink the sides keep their
// starting values, so ask any() before relying on them.
struct Ink {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, pixels = 0;
    bool any() const { return pixels > 0; }
};

// Where the bitmap differs from opaque black, optionally only inside [x0, x1) × [y0, y1).
Ink inkOf(const Bitmap& b, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    Ink ink;
    for (int y = y0; y < (y1 < 0 ? b.height() : y1); ++y)
        for (int x = x0; x < (x1 < 0 ? b.width() : x1); ++x)
            if (b.pixel(x, y) != black) {
                // The braced list is evaluated from the old value before the assignment replaces
                // it, so each minimum, maximum and count builds on the pixels seen so far.
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                       std::max(ink.bottom, y), ink.pixels + 1};
            }
    return ink;
}

// Member order matters: the library is built first and destroyed last, and the bitmap exists
// before the graphics that draws into it and outlives it. The graphics starts without a transform
// or clip, on black, which is the background inkOf compares against.
class Cairo : public ::testing::Test {
protected:
    DrawingLibrary library;
    Bitmap bitmap{200, 100};
    std::unique_ptr<Graphics> g = graphicsFor(bitmap);

    void SetUp() override {
        ASSERT_NE(g, nullptr);
        g->clear(black);
    }
    // Drawing still works: a white fill reaches the bitmap.
    bool stillDraws() {
        // This covers the whole bitmap, so call it after any ink has been measured. It also fails
        // if a leftover clip or transform keeps the fill away from the centre pixel.
        g->fillRectangle(white, {0, 0, 200, 100});
        return bitmap.pixel(100, 50) == white;
    }
};

class CairoText : public Cairo {
protected:
    std::vector<std::uint8_t> regularBytes = fileBytes(dejaVuSans);
    FontFamily family;

    // The base part runs first so that the bitmap is cleared. A skip or a fatal failure in here
    // keeps the test body from running, so the tests may use the family without checking it. The
    // collection is local and gone by then; only the family is kept.
    void SetUp() override {
        Cairo::SetUp();
        if (regularBytes.empty()) GTEST_SKIP() << dejaVuSans << " is not installed";
        const std::span<const std::uint8_t> files[] = {regularBytes};
        const FontCollection fonts = FontCollection::fromMemory(files);
        ASSERT_EQ(fonts.status(), Status::ok);
        const FontLookup lookup = fonts.family(u"DejaVu Sans");
        ASSERT_EQ(lookup.status, Status::ok);
        family = lookup.family;
    }
};

// The whole name must match, whatever its case: neither the shorter "DejaVu" nor the longer
// "DejaVu Sans Mono" may find "DejaVu Sans".
TEST_F(CairoText, FamilyIsFoundWithoutRegardToCase) {
    const std::span<const std::uint8_t> files[] = {regularBytes};
    const FontCollection fonts = FontCollection::fromMemory(files);
    EXPECT_TRUE(fonts.family(u"dejavu SANS").family.valid());
    EXPECT_EQ(fonts.family(u"DejaVu").status, Status::fontFamilyNotFound);
    EXPECT_EQ(fonts.family(u"DejaVu Sans Mono").status, Status::fontFamilyNotFound);
}

TEST_F(CairoText, BrokenBlobMarksTheCollectionButKeepsTheGoodFont) {
    // The junk comes first, so loading has to go on past a failure to reach the good font. A
    // status other than ok therefore does not mean the collection is empty.
    const std::vector<std::uint8_t> junk(300, 0x17);
    const std::span<const std::uint8_t> files[] = {junk, regularBytes};
    const FontCollection fonts = FontCollection::fromMemory(files);
    EXPECT_EQ(fonts.status(), Status::notTrueTypeFont);
    EXPECT_TRUE(fonts.family(u"DejaVu Sans").family.valid());
}

// The family name is known here, so the answer is a missing style rather than a missing family.
// The opposite case, a regular face without a bold one, is accepted and drawn emboldened.
TEST_F(CairoText, BoldOnlyCollectionHasNoRegularStyle) {
    const std::vector<std::uint8_t> bold = fileBytes(dejaVuSansBold);
    if (bold.empty()) GTEST_SKIP() << dejaVuSansBold << " is not installed";
    const std::span<const std::uint8_t> files[] = {bold};
    const FontLookup lookup = FontCollection::fromMemory(files).family(u"DejaVu Sans");
    EXPECT_EQ(lookup.status, Status::fontStyleNotFound);
    EXPECT_FALSE(lookup.family.valid());
}

TEST_F(CairoText, RegularIsTheNormalWeightNotTheFirstLoaded) {
    const std::vector<std::uint8_t> light =
        fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf");
    if (light.empty()) GTEST_SKIP() << "DejaVu Sans ExtraLight is not installed";
    // The light face goes first, so picking the first loaded face would give thinner strokes and a
    // different pixel count from the regular-only family. Both halves are 50 pixels high and the
    // text starts at the same offset in each, so equal faces give equal counts.
    const std::span<const std::uint8_t> files[] = {light, regularBytes};
    const FontLookup both = FontCollection::fromMemory(files).family(u"DejaVu Sans");
    ASSERT_EQ(both.status, Status::ok);
    g->drawString(u"Level", Font{family, 24, false}, {0, 0, 200, 50}, {}, white);
    g->drawString(u"Level", Font{both.family, 24, false}, {0, 50, 200, 50}, {}, white);
    EXPECT_EQ(inkOf(bitmap, 0, 0, 200, 50).pixels, inkOf(bitmap, 0, 50, 200, 100).pixels);
}

TEST_F(CairoText, FamilyKeepsDrawingAfterItsCollectionAndBytesAreGone) {
    FontFamily kept;
    {
        std::vector<std::uint8_t> bytes = regularBytes;
        const std::span<const std::uint8_t> files[] = {bytes};
        // The collection is a temporary and dies at the end of this statement; only the family it
        // handed out lives on.
        kept = FontCollection::fromMemory(files).family(u"DejaVu Sans").family;
        // Wiping the bytes before they are freed makes a family that still read them fail here,
        // where freed memory might happen to keep its old contents.
        std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    }
    g->drawString(u"Hello", Font{kept, 20, true}, {0, 0, 200, 100}, {}, white);
    EXPECT_EQ(g->lastStatus(), Status::ok);
    EXPECT_TRUE(inkOf(bitmap).any());
}

TEST_F(CairoText, InkStaysInsideTheLayoutRectangle) {
    g->drawString(u"A line far too long for its little box", Font{family, 24, false}, {20, 20, 60, 20}, {},
                  white);
    const Ink ink = inkOf(bitmap);
    ASSERT_TRUE(ink.any());
    // The rectangle spans x 20 to 80 and y 20 to 40. The ink's edges are inclusive, so the last
    // column allowed is 79 and the last row 39.
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 20);
    EXPECT_LT(ink.right, 80);
    EXPECT_LT(ink.bottom, 40);
}

// A sixth of 30 is 5, so the text starts at x = 45. The lower limit of 44 leaves one pixel for a
// softened edge.
TEST_F(CairoText, NearAlignmentStartsASixthOfTheSizeIn) {
    g->drawString(u"H", Font{family, 30, false}, {40, 0, 160, 100}, {}, white);
    const Ink ink = inkOf(bitmap);
    ASSERT_TRUE(ink.any());
    // The pad is 5 pixels; the H's own side bearing adds a little more.
    EXPECT_GE(ink.left, 44);
    EXPECT_LE(ink.left, 50);
}

TEST_F(CairoText, CentredLineHasEqualMarginsLeftAndRight) {
    g->drawString(u"HHHH", Font{family, 20, false}, {0, 0, 200, 100}, {Align::centre, false}, white);
    const Ink ink = inkOf(bitmap);
    ASSERT_TRUE(ink.any());
    // The last column is 199, so 199 - right is the empty margin on the right: ink from 60 to 139
    // has 60 on both sides. The tolerance leaves room for the letters' own side bearings.
    EXPECT_NEAR(ink.left, 199 - ink.right, 3);
}

TEST_F(CairoText, LineIsCentredVerticallyInItsRectangle) {
    // "Hg" reaches above and below the baseline; moving the rectangle moves the ink as much.
    g->drawString(u"Hg", Font{family, 20, false}, {0, 0, 100, 100}, {}, white);
    // This rectangle's middle is at y = 30 and the first one's at y = 50, hence the expected shift
    // of 20.
    g->drawString(u"Hg", Font{family, 20, false}, {100, 0, 100, 60}, {}, white);
    const Ink tall = inkOf(bitmap, 0, 0, 100, 100), low = inkOf(bitmap, 100, 0, 200, 100);
    ASSERT_TRUE(tall.any() && low.any());
    EXPECT_NEAR(tall.top - low.top, 20, 1);
    EXPECT_GT(tall.top, 35);
    EXPECT_LT(tall.bottom, 65);
}

TEST_F(CairoText, BoldOfARegularOnlyFamilyIsEmboldened) {
    g->drawString(u"Level", Font{family, 24, false}, {0, 0, 200, 50}, {}, white);
    g->drawString(u"Level", Font{family, 24, true}, {0, 50, 200, 50}, {}, white);
    // The bold text must ink over a tenth more pixels: for 200 regular ones, more than 220. A
    // small difference in softened edges would not be enough.
    EXPECT_GT(inkOf(bitmap, 0, 50, 200, 100).pixels, inkOf(bitmap, 0, 0, 200, 50).pixels * 11 / 10);
}

TEST_F(CairoText, WrapBreaksAtSpacesWithoutWrapOneLine) {
    const std::u16string text = u"one two three four five six";
    g->drawString(text, Font{family, 14, false}, {0, 0, 100, 100}, {Align::centre, true}, white);
    g->drawString(text, Font{family, 14, false}, {100, 0, 100, 100}, {Align::centre, false}, white);
    const Ink wrapped = inkOf(bitmap, 0, 0, 100, 100), single = inkOf(bitmap, 100, 0, 200, 100);
    // One line of this size inks fewer than 20 rows, as the unwrapped half shows, so more than 30
    // rows needs more than one line.
    EXPECT_GT(wrapped.bottom - wrapped.top, 30);
    EXPECT_LT(single.bottom - single.top, 20);
    EXPECT_GT(wrapped.left, 2);  // every line fits, so none is cut at the left edge
}

TEST_F(CairoText, BadTextArgumentsAreRefusedAndDrawingGoesOn) {
    struct Case {
        const char* what;
        Font font;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no family", Font{FontFamily(), 12, false}},
        {"zero size", Font{family, 0, false}},
        {"NaN size", Font{family, nan, false}},
        {"huge size", Font{family, 1e30f, false}},
    };
    for (const Case& c : cases) {
        // Each case gets a new graphics, so neither an earlier status nor an earlier error can
        // affect it. The bitmap is shared, so the clear also removes the white fill of the case
        // before.
        std::unique_ptr<Graphics> fresh = graphicsFor(bitmap);
        fresh->clear(black);
        fresh->drawString(u"12.0 dB", c.font, {0, 0, 200, 100}, {}, white);
        EXPECT_EQ(fresh->lastStatus(), Status::invalidParameter) << c.what;
        EXPECT_FALSE(inkOf(bitmap).any()) << c.what;
        // The same graphics is used after the refusal. Had the bad argument reached Cairo and put
        // its context into an error state, this fill would paint nothing.
        fresh->fillRectangle(white, {0, 0, 200, 100});
        EXPECT_EQ(bitmap.pixel(100, 50), white) << c.what;
    }
}

TEST_F(CairoText, UnpairedSurrogateDoesNotBreakTheContext) {
    // A high surrogate followed by a letter, then a low one with nothing before it to pair with:
    // both ways a surrogate can stand alone. Which glyph appears in their place is left open.
    const char16_t text[] = {u'A', 0xD800, u'B', 0xDC00, 0};
    g->drawString(text, Font{family, 20, false}, {0, 0, 200, 100}, {}, white);
    EXPECT_EQ(g->lastStatus(), Status::ok);
    EXPECT_TRUE(stillDraws());
}

// Fontconfig offers its closest match for a name it does not have, so the lookup must compare the
// names itself to report a family as not found.
TEST(CairoSystemFonts, InstalledFamiliesAreFoundByExactNameOnly) {
    if (!std::filesystem::exists(dejaVuSans)) GTEST_SKIP() << dejaVuSans << " is not installed";
    struct Case {
        std::u16string name;
        Status status;
    };
    const Case cases[] = {
        {u"DejaVu Sans", Status::ok},
        {u"dejavu sans", Status::ok},
        {u"DejaVuSans", Status::fontFamilyNotFound},  // fontconfig would match it ignoring blanks
        {u"DejaVu", Status::fontFamilyNotFound},
        {u"", Status::fontFamilyNotFound},
    };
    for (const Case& c : cases) {
        const FontLookup lookup = systemFamily(c.name);
        // Copying the characters one by one into a narrow string works for the message because
        // these names are plain ASCII.
        EXPECT_EQ(lookup.status, c.status) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(lookup.family.valid(), c.status == Status::ok);
    }
}

TEST(CairoSystemFonts, FamilyWithoutARegularStyleIsRefused) {
    // URW Bookman comes in Light and Demi only.
    if (!std::filesystem::exists("/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf"))
        GTEST_SKIP() << "URW Bookman is not installed";
    EXPECT_EQ(systemFamily(u"URW Bookman").status, Status::fontStyleNotFound);
}

TEST_F(Cairo, OnlyPremultipliedNonEmptyBitmapsGetAGraphics) {
    // The first has a valid size but straight alpha, and the second has the default format but no
    // pixels, so each is refused for its own reason. Refusal is a null pointer, which callers must
    // check for.
    Bitmap straight(10, 10, PixelFormat::argb), none;
    EXPECT_EQ(graphicsFor(straight), nullptr);
    EXPECT_EQ(graphicsFor(none), nullptr);
}

TEST_F(Cairo, RestoringAnOuterStateClosesTheInnerOnes) {
    const GraphicsState outer = g->save();
    g->translate(10, 20);
    const GraphicsState inner = g->save();
    g->scale(2, 3);
    // The later scale applies to points first and leaves the offset alone: (1, 1) goes to (12,
    // 23).
    EXPECT_EQ(g->transform(), (Matrix{2, 0, 0, 3, 10, 20}));
    g->restore(outer);
    EXPECT_EQ(g->transform(), Matrix{});
    EXPECT_EQ(g->lastStatus(), Status::ok);
    g->restore(inner);  // closed with the outer one
    // A state already closed is refused like any bad argument, and the graphics stays usable
    // afterwards.
    EXPECT_EQ(g->lastStatus(), Status::invalidParameter);
    EXPECT_TRUE(stillDraws());
}

TEST_F(Cairo, RestoreBringsBackTheClip) {
    const GraphicsState state = g->save();
    // The clip leaves out the centre pixel that stillDraws reads, so a clip that survived the
    // restore would make the check fail.
    g->clip(RectF{0, 0, 10, 10});
    g->restore(state);
    EXPECT_TRUE(stillDraws());
}

TEST_F(Cairo, ArgumentsCairoWouldRefuseAreRefusedFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::uint32_t pixel = white;
    const Image onePixel{&pixel, 1, 1, PixelFormat::premultipliedArgb};
    struct Case {
        const char* what;
        // A lambda converts to a plain function pointer only if it captures nothing, so the image,
        // the NaN and the infinity are passed in as arguments, in that order.
        void (*call)(Graphics&, const Image&, float, float);
    };
    const Case cases[] = {
        {"scale by zero", [](Graphics& to, const Image&, float, float) { to.scale(0, 1); }},
        {"scale by NaN", [](Graphics& to, const Image&, float n, float) { to.scale(n, 1); }},
        {"translate by infinity", [](Graphics& to, const Image&, float, float i) { to.translate(i, 0); }},
        {"restore of a state never saved", [](Graphics& to, const Image&, float, float) { to.restore(3); }},
        {"NaN in a path",
         [](Graphics& to, const Image&, float n, float) {
             to.fillRectangle(white, {n, 0, 5, 5});
         }},
        {"NaN clip",
         [](Graphics& to, const Image&, float n, float) {
             to.clip(RectF{0, 0, n, 5});
         }},
        {"NaN clip path",
         [](Graphics& to, const Image&, float n, float) {
             to.clip(Path().addEllipse({n, 0, 5, 5}));
         }},
        {"pen of NaN width",
         [](Graphics& to, const Image&, float n, float) {
             to.drawLine(Pen{white, n}, {0, 0}, {9, 9});
         }},
        {"gradient of no length",
         [](Graphics& to, const Image&, float, float) {
             // Start and end are the same point, so the gradient has no direction along which to
             // place its colours.
             to.fillRectangle(LinearGradientBrush{{5, 5}, {5, 5}, white, white, {}}, {0, 0, 10, 10});
         }},
        {"path gradient around NaN",
         [](Graphics& to, const Image&, float n, float) {
             Path p;
             p.addRectangle({0, 0, 10, 10});
             to.fill(PathGradientBrush{p, {n, 5}, white, white, {}}, p);
         }},
        {"image into no width",
         [](Graphics& to, const Image& image, float, float) {
             // A destination of no width means a horizontal scale of zero, and such a matrix
             // cannot be inverted.
             to.drawImage(image, {0, 0, 0, 10}, {0, 0, 1, 1}, ImageWrap::none);
         }},
        {"image from outside it",
         [](Graphics& to, const Image& image, float, float) {
             // The source rectangle starts at (5, 5), beyond the single pixel of the image.
             to.drawImage(image, {0, 0, 9, 9}, {5, 5, 1, 1}, ImageWrap::none);
         }},
        {"empty image",
         [](Graphics& to, const Image&, float, float) {
             to.drawImage({}, {0, 0, 9, 9}, {0, 0, 1, 1}, ImageWrap::none);
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Graphics> fresh = graphicsFor(bitmap);
        fresh->clear(black);
        c.call(*fresh, onePixel, nan, inf);
        EXPECT_EQ(fresh->lastStatus(), Status::invalidParameter) << c.what;
        // A refused scale, translation or restore must leave the transform as it was, not half
        // changed.
        EXPECT_EQ(fresh->transform(), Matrix{}) << c.what;
        EXPECT_FALSE(inkOf(bitmap).any()) << c.what;
        // Filling everything and reading the centre also shows that a refused clip did not narrow
        // the drawing area.
        fresh->fillRectangle(white, {0, 0, 200, 100});
        EXPECT_EQ(bitmap.pixel(100, 50), white) << c.what;
    }
}

// The general path gradient (a mesh) agrees with the exact one for an ellipse: the identity
// transform keeps the ellipse from taking the radial shortcut.
TEST_F(Cairo, MeshPathGradientMatchesTheRadialOne) {
    Bitmap radial(200, 100), mesh(200, 100);
    // Each pair is a position, from 0 at the edge to 1 at the centre, and the share of the centre
    // colour there: 22% of the way in, the colour is 7% centre and 93% surround.
    const std::vector<BlendPoint> blend{{0, 0}, {0.22f, 0.07f}, {0.51f, 0.32f}, {0.8f, 0.73f}, {1, 1}};
    for (Bitmap* target : {&radial, &mesh}) {
        Path ellipse;
        ellipse.addEllipse({10, 10, 180, 80});
        if (target == &mesh) ellipse.transform(Matrix{});
        std::unique_ptr<Graphics> draw = graphicsFor(*target);
        draw->clear(black);
        draw->fill(PathGradientBrush{ellipse, {100, 50}, 0xFFFFE176, 0x00A464DE, blend}, ellipse);
        EXPECT_EQ(draw->lastStatus(), Status::ok);
    }
    int worst = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            for (int shift : {0, 8, 16, 24}) {
                const int a = static_cast<int>((radial.pixel(x, y) >> shift) & 0xFF);
                const int b = static_cast<int>((mesh.pixel(x, y) >> shift) & 0xFF);
                worst = std::max(worst, std::abs(a - b));
            }
    EXPECT_LE(worst, 10);
    // Two bitmaps left black would agree perfectly, so this makes sure the gradient was painted at
    // all.
    EXPECT_GT(radial.pixel(100, 50) & 0xFF0000, 0xC00000u);  // the centre colour's red
}

TEST_F(Cairo, PathGradientPaintsNothingOutsideItsPath) {
    Path brushPath;
    brushPath.addLines({{50, 20}, {150, 50}, {50, 80}}).closeFigure();
    // The filled rectangle is the whole bitmap while the brush's path is a triangle, so the brush
    // alone limits the paint. With both colours white, any point inside is white whatever its
    // place in the gradient.
    g->fill(PathGradientBrush{brushPath, {80, 50}, white, white, {}}, Path().addRectangle({0, 0, 200, 100}));
    EXPECT_EQ(bitmap.pixel(100, 50), white);
    EXPECT_EQ(bitmap.pixel(20, 50), black);
    EXPECT_EQ(bitmap.pixel(160, 50), black);
    // At x = 60 the triangle's upper edge is at y = 23, so this point lies above it although its
    // column crosses the triangle.
    EXPECT_EQ(bitmap.pixel(60, 10), black);
}

TEST_F(Cairo, PathGradientFollowsItsBlendFactors) {
    // Surround colour up to half way in, then rising to the centre colour.
    Path square;
    square.addRectangle({0, 0, 200, 100});
    // From the top edge at y = 0 to the centre at y = 50, the middle of row 37 is 37.5 / 50 = 0.75
    // of the way in. That is halfway between the last two blend points, so the factor is 0.5 and
    // the grey about 128. Row 20 still lies in the flat part, where the factor is 0.
    g->fill(PathGradientBrush{square, {100, 50}, white, black, {{0, 0}, {0.5f, 0}, {1, 1}}}, square);
    EXPECT_LT(bitmap.pixel(100, 20) & 0xFF, 8u);         // 0.4 of the way in
    EXPECT_NEAR(bitmap.pixel(100, 37) & 0xFF, 128, 20);  // 0.75 of the way in
    EXPECT_GT(bitmap.pixel(100, 50) & 0xFF, 240u);
}

TEST_F(Cairo, ImageWithoutWrapPaintsOnlyItsDestination) {
    const std::uint32_t pixels[4] = {white, white, white, white};
    // Each source pixel is enlarged to 50 by 30, so blending at the image's border could spread
    // well past the destination. The limits below allow one extra column and row for a softened
    // edge.
    g->drawImage({pixels, 2, 2, PixelFormat::premultipliedArgb}, {50, 20, 100, 60}, {0, 0, 2, 2},
                 ImageWrap::none);
    const Ink ink = inkOf(bitmap);
    EXPECT_GE(ink.left, 50);
    EXPECT_LE(ink.right, 150);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 80);
}

// The bytes 0, 1, 0x86, 0xA0 are 100000 in big-endian order. At four bytes a pixel the bitmap
// would need 40 GB, so the size has to be judged from the header before any memory is taken for
// it.
TEST(CairoPng, HugeDeclaredSizeIsRefusedBeforeDecoding) {
    // A valid signature and header claiming 100000 × 100000 pixels, then nothing.
    const std::vector<std::uint8_t> png{0x89, 'P',  'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0, 0,
                                        13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xA0, 0, 1,
                                        0x86, 0xA0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    const Bitmap decoded = decodePng(png);
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(decoded.status(), Status::unknownImageFormat);
}

TEST(CairoPng, StraightBitmapIsEncodedWithItsColours) {
    Bitmap straight(2, 1, PixelFormat::argb);
    // Half-transparent full red in straight form. Premultiplied, the red becomes 255 * 128 / 255 =
    // 128, which gives the 0x80800000 expected below; the opaque green pixel is the same in both
    // forms.
    straight.pixels()[0] = 0x80FF0000;
    straight.pixels()[1] = 0xFF00FF00;
    const Bitmap back = decodePng(encodePng(straight));
    ASSERT_EQ(back.status(), Status::ok);
    EXPECT_EQ(back.pixel(0, 0), 0x80800000u);  // premultiplied on the way back
    EXPECT_EQ(back.pixel(1, 0), 0xFF00FF00u);
    // A bitmap without pixels encodes to no bytes at all, so callers can tell failure by an empty
    // result.
    EXPECT_TRUE(encodePng(Bitmap()).empty());
}

}  // namespace
