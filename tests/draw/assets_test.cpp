// The embedded fonts and logo, loaded and drawn through the build's backend (Cairo natively, GDI+
// under Wine): what the editor gets at attach time, and what it gets when a blob is damaged.
#include "draw/assets/assets.h"
#include "draw/assets/typefaces.h"
#include "draw/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace motion::ui;

constexpr Argb black = 0xFF000000;
constexpr Argb white = 0xFFFFFFFF;

bool lit(const Bitmap& bitmap, int x, int y) { return ((bitmap.pixel(x, y) >> 8) & 0xFF) > 32; }

struct Ink {
    int inside = 0;
    int outside = 0;
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    long long amount = 0;  // sum of the green channel over the lit pixels
    int width() const { return right < left ? 0 : right - left + 1; }
    int height() const { return bottom < top ? 0 : bottom - top + 1; }
};

Ink inkOf(const Bitmap& bitmap, const RectF& layout) {
    Ink ink;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (!lit(bitmap, x, y)) continue;
            const auto px = static_cast<float>(x), py = static_cast<float>(y);
            const bool in = px >= layout.x && px < layout.right() && py >= layout.y && py < layout.bottom();
            ++(in ? ink.inside : ink.outside);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.amount += (bitmap.pixel(x, y) >> 8) & 0xFF;
        }
    }
    return ink;
}

class Assets : public ::testing::Test {
protected:
    DrawingLibrary library;
    Bitmap bitmap{200, 100};
    std::unique_ptr<Graphics> g = graphicsFor(bitmap);
    const RectF layout{50, 30, 100, 40};

    void SetUp() override {
        ASSERT_TRUE(library.started());
        ASSERT_NE(g, nullptr);
        g->clear(black);
    }

    Ink draw(std::u16string_view text, const Font& font) {
        g->clear(black);
        g->drawString(text, font, layout, {Align::centre, false}, white);
        return inkOf(bitmap, layout);
    }
};

TEST_F(Assets, ReadoutFamilyLoadsWithItsRegularStyle) {
    const TypeFaces faces = loadTypeFaces();
    EXPECT_EQ(faces.readoutFonts.status(), Status::ok);
    ASSERT_TRUE(faces.readout.valid());
    EXPECT_EQ(faces.readout.name(), assets::readoutFamilyName);
}

TEST_F(Assets, UiFaceLoadsFromTheSystemOrTheStandIn) { EXPECT_TRUE(loadTypeFaces().ui.valid()); }

// Both stand-in files answer to one family name; bold must come out heavier and wider, not as the
// regular face again.
TEST_F(Assets, StandInBoldIsWiderAndHeavierThanRegular) {
    const std::array files{assets::uiFontRegular(), assets::uiFontBold()};
    const FontCollection fonts = FontCollection::fromMemory(files);
    const FontLookup lookup = fonts.family(assets::uiFamilyName);
    ASSERT_EQ(lookup.status, Status::ok);
    ASSERT_TRUE(lookup.family.valid());

    const Ink regular = draw(u"Transistor", {lookup.family, 14, false});
    const Ink bold = draw(u"Transistor", {lookup.family, 14, true});
    EXPECT_GT(regular.inside, 0);
    EXPECT_GT(bold.width(), regular.width());
    EXPECT_GT(bold.amount, regular.amount * 6 / 5);
}

TEST_F(Assets, ReadoutTextInksItsLayoutRectangleOnly) {
    const TypeFaces faces = loadTypeFaces();
    ASSERT_TRUE(faces.readout.valid());
    const Ink ink = draw(u"+12.0 dB", {faces.readout, 14});
    EXPECT_GT(ink.inside, 60);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_EQ(g->lastStatus(), Status::ok);
}

// Boost's readout is drawn wrapping in its 59-unit dial square; its widest text must stay on one
// line and clear of the ring (57 units inside). A full-width face sets it 54-56 px, which the layout
// padding (a sixth of the size on each side) breaks onto two lines.
TEST_F(Assets, WidestReadoutStaysOnOneLineInTheSmallestDial) {
    const TypeFaces faces = loadTypeFaces();
    ASSERT_TRUE(faces.readout.valid());
    const RectF dial{70, 20, 59, 59};
    g->drawString(u"+12.0 dB", {faces.readout, 14}, dial, {Align::centre, true}, white);
    const Ink ink = inkOf(bitmap, dial);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_GT(ink.width(), 40);
    EXPECT_LT(ink.width(), 57);
    EXPECT_LT(ink.height(), 16);  // two lines would be about 30 px tall
}

TEST_F(Assets, LogoDecodesToItsSizeWithTransparentAndOpaquePixels) {
    const Bitmap logo = decodePng(assets::logoPng());
    ASSERT_EQ(logo.status(), Status::ok);
    EXPECT_EQ(logo.width(), 1024);
    EXPECT_EQ(logo.height(), 294);
    const std::uint32_t* begin = logo.pixels();
    const std::uint32_t* end = begin + static_cast<std::size_t>(logo.width()) * logo.height();
    EXPECT_TRUE(std::any_of(begin, end, [](std::uint32_t p) { return p >> 24 == 0; }));
    EXPECT_TRUE(std::any_of(begin, end, [](std::uint32_t p) { return p >> 24 == 0xFF; }));
}

struct DamagedFont {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> prefix(std::span<const std::uint8_t> bytes, std::size_t length) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size()))};
}

std::vector<DamagedFont> damagedFonts() {
    const auto font = assets::readoutFont();
    const auto logo = assets::logoPng();
    std::vector<std::uint8_t> noTables = prefix(font, 12);
    noTables[4] = noTables[5] = 0;  // claims zero tables
    return {
        {"empty", {}},
        {"only the header", prefix(font, 12)},
        {"no tables", noTables},
        {"half the file", prefix(font, font.size() / 2)},
        {"all but the last byte", prefix(font, font.size() - 1)},
        {"a PNG", prefix(logo, logo.size())},
    };
}

TEST_F(Assets, DamagedFontGivesNoFamilyAndDrawingGoesOn) {
    const bool systemUi = systemFamily(u"Segoe UI").status == Status::ok;
    for (const DamagedFont& c : damagedFonts()) {
        const TypeFaces faces = loadTypeFaces({c.bytes, c.bytes, c.bytes});
        EXPECT_FALSE(faces.readout.valid()) << c.what;
        EXPECT_EQ(faces.ui.valid(), systemUi) << c.what;

        g->clear(black);
        g->drawString(u"+12.0 dB", {faces.readout, 14}, layout, {}, white);
        g->fillRectangle(white, {0, 0, 10, 10});
        EXPECT_TRUE(lit(bitmap, 5, 5)) << c.what;
    }
}

// A damaged bold file alone must not cost the family its regular face.
TEST_F(Assets, DamagedBoldStandInKeepsTheUiFamily) {
    const std::vector<std::uint8_t> halfBold = prefix(assets::uiFontBold(), assets::uiFontBold().size() / 2);
    const TypeFaces faces = loadTypeFaces({assets::readoutFont(), assets::uiFontRegular(), halfBold});
    EXPECT_TRUE(faces.ui.valid());
}

}  // namespace
