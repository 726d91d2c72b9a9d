// Text too wide for its rectangle: the cutting rule on its own, and the build's backend drawing
// whole characters and a visible "…" inside the rectangle at small and large scales.
#include "draw/assets/typefaces.h"
#include "draw/graphics.h"
#include "draw/recording.h"
#include "draw/text_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace motion::ui;

// Every unit is one wide, the ellipsis too; a line fits in `width`.
LineFits unitsFit(std::size_t width) {
    return [width](std::u16string_view line) { return line.size() <= width; };
}

TEST(FitLine, CutsToWholeCharactersAndAnEllipsis) {
    struct Case {
        std::u16string line;
        std::size_t width;
        std::u16string want;
    };
    const Case cases[] = {
        {u"Drive", 5, u"Drive"},                        // fits exactly
        {u"Drums / Round Bus", 8, u"Drums /\u2026"},    // the space before the ellipsis goes
        {u"Tape Soft Tops", 6, u"Tape\u2026"},          // no half word rule, only whole characters
        {u"ab\U0001F600cd", 4, u"ab\u2026"},            // a surrogate pair is one character
        {u"ab\U0001F600cd", 5, u"ab\U0001F600\u2026"},  // and is kept whole
        {u"cafe\u0301 noir", 6, u"cafe\u0301\u2026"},   // a combining mark stays with its letter
        {u"Presets", 1, u"\u2026"},                     // only the ellipsis fits
        {u"Presets", 0, u""},                           // nothing fits
        {u"", 0, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitLine(c.line, unitsFit(c.width)), c.want)
            << std::string(c.line.begin(), c.line.end()) << " in " << c.width;
}

TEST(FitLine, FitsEachLineOfAText) {
    EXPECT_EQ(fitLines(u"abcdef\nab\nabcdefgh", unitsFit(4)), u"abc\u2026\nab\nabc\u2026");
}

// The backend's own text at a world scale: a long line in a narrow rectangle.
class ShownText : public ::testing::TestWithParam<float> {
protected:
    DrawingLibrary library;
    TypeFaces faces = loadTypeFaces();
    static constexpr RectF box{10, 4, 110, 31};  // the preset title's box
    static constexpr Argb ink = 0xFFF5F2E8;
    static constexpr Argb paper = 0xFF282823;

    // A bitmap of the scaled box's surroundings with the text drawn in `layout`.
    Bitmap drawn(std::u16string_view text, const RectF& layout, const Font& font) const {
        const float s = GetParam();
        Bitmap bitmap(static_cast<int>(std::ceil(600 * s)), static_cast<int>(std::ceil(40 * s)));
        const std::unique_ptr<Graphics> g = graphicsFor(bitmap);
        if (!g) return {};
        g->scale(s, s);
        g->clear(paper);
        g->drawString(text, font, layout, TextFormat{Align::near, false}, ink);
        return bitmap;
    }

    std::u16string shown(std::u16string_view text, const Font& font) const {
        Bitmap scratch(8, 8);
        const std::unique_ptr<Graphics> g = graphicsFor(scratch);
        if (!g) return {};
        g->scale(GetParam(), GetParam());
        return g->shownText(text, font, box, TextFormat{Align::near, false});
    }

    static int inkedColumns(const Bitmap& b, int from, int to) {
        int n = 0;
        for (int x = std::max(from, 0); x < std::min(to, b.width()); ++x)
            for (int y = 0; y < b.height(); ++y)
                if (b.pixel(x, y) != b.pixel(0, 0)) {
                    ++n;
                    break;
                }
        return n;
    }
};

TEST_P(ShownText, ALineTooWideEndsInAWholeEllipsisInsideItsRectangle) {
    ASSERT_TRUE(library.started());
    ASSERT_TRUE(faces.ui.valid());
    const float s = GetParam();
    const Font font{faces.ui, 11, true};
    for (const std::u16string_view text :
         {std::u16string_view(u"Vocal / Tube Presence"), std::u16string_view(u"Texture / Push Hard Crunch"),
          std::u16string_view(u"Mastering Glue Wide And Warm")}) {
        const std::u16string cut = shown(text, font);
        ASSERT_FALSE(cut.empty());
        ASSERT_EQ(cut.back(), ellipsis) << "too wide at this size, so it is cut";
        ASSERT_LT(cut.size(), text.size());
        EXPECT_EQ(std::u16string_view(cut).substr(0, cut.size() - 1), text.substr(0, cut.size() - 1));

        // Drawn in the box, the text is exactly the cut line drawn with all the room it wants: no
        // glyph was sliced by the box, and that line's ink ends inside the box.
        const Bitmap inBox = drawn(text, box, font);
        const Bitmap free = drawn(cut, {box.x, box.y, 500, box.height}, font);
        ASSERT_FALSE(inBox.empty());
        int differing = 0;
        for (int y = 0; y < inBox.height(); ++y)
            for (int x = 0; x < inBox.width(); ++x) differing += inBox.pixel(x, y) != free.pixel(x, y);
        EXPECT_EQ(differing, 0) << "a glyph was cut at the rectangle's edge";
        const int right = static_cast<int>(std::ceil(box.right() * s));
        EXPECT_EQ(inkedColumns(free, right, free.width()), 0) << "ink beyond the rectangle";

        // The ellipsis shows: the line without it leaves columns dark that the cut line inks.
        const Bitmap kept = drawn(std::u16string_view(cut).substr(0, cut.size() - 1), box, font);
        EXPECT_GE(inkedColumns(inBox, 0, right) - inkedColumns(kept, 0, right), static_cast<int>(3 * s))
            << "the ellipsis is drawn";
    }
}

TEST_P(ShownText, ALineThatFitsIsDrawnAsItIs) {
    ASSERT_TRUE(faces.ui.valid());
    EXPECT_EQ(shown(u"Initialize", Font{faces.ui, 11, true}), u"Initialize");
}

INSTANTIATE_TEST_SUITE_P(Scales, ShownText, ::testing::Values(0.75f, 2.0f));

TEST(RecordedText, CarriesTheLineAsTheMeasuringBackendShowsIt) {
    RecordingGraphics g(
        [](std::u16string_view line, const Font&) { return static_cast<float>(line.size()); });
    g.drawString(u"Drums / Round Bus", Font{}, {0, 0, 8, 20}, TextFormat{Align::near, false}, 0xFFFFFFFF);
    g.drawString(u"Drums / Round Bus", Font{}, {0, 0, 8, 20}, TextFormat{Align::near, true}, 0xFFFFFFFF);
    ASSERT_EQ(g.calls().size(), 2u);
    EXPECT_EQ(std::get<recorded::DrawString>(g.calls()[0].call).shown, u"Drums /\u2026");
    EXPECT_EQ(std::get<recorded::DrawString>(g.calls()[1].call).shown, u"Drums / Round Bus") << "wrapped";
}

}  // namespace
