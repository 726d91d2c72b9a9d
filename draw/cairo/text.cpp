// Text in a layout rectangle: centred vertically by the font's ascent and descent, near-aligned
// lines start a sixth of the size in (the leading pad of the Windows text layout, so both builds
// place text alike), centred lines centre their advance; clipped to the rectangle. Lines break at
// line feeds and, with wrap, at spaces; unwrapped lines too wide are cut to whole characters and
// "…" (the advance and a pad on each side must fit), so the clip never slices a glyph.
#include "draw/cairo/cairo_graphics.h"
#include "draw/cairo/fonts.h"
#include "draw/cairo/utf8.h"
#include "draw/text_fit.h"

#include <cmath>
#include <string>
#include <vector>

namespace motion::ui::cairo {
namespace {

// Larger sizes are refused: Cairo would fail its font matrix and with it the whole context.
constexpr float maxFontSize = 16384.0f;

class Glyphs {
public:
    Glyphs(cairo_scaled_font_t* font, const std::string& line) {
        if (cairo_scaled_font_text_to_glyphs(font, 0.0, 0.0, line.data(), static_cast<int>(line.size()),
                                             &list, &count, nullptr, nullptr,
                                             nullptr) != CAIRO_STATUS_SUCCESS) {
            list = nullptr;
            count = 0;
        }
    }
    ~Glyphs() { cairo_glyph_free(list); }
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    double advance(cairo_scaled_font_t* font) const {
        cairo_text_extents_t e{};
        if (count > 0) cairo_scaled_font_glyph_extents(font, list, count, &e);
        return e.x_advance;
    }
    void show(cairo_t* cr, double x, double y) {
        for (int i = 0; i < count; ++i) {
            list[i].x += x;
            list[i].y += y;
        }
        // Filled as outlines: the image surface would round each glyph bitmap to a whole pixel,
        // which spaces small text unevenly; outlines keep every glyph at its exact advance.
        if (count <= 0) return;
        cairo_new_path(cr);
        cairo_glyph_path(cr, list, count);
        cairo_fill(cr);
    }

private:
    cairo_glyph_t* list = nullptr;
    int count = 0;
};

double advance(cairo_scaled_font_t* font, const std::string& text) {
    return Glyphs(font, text).advance(font);
}

// Greedy breaking at spaces: a line takes words while its advance fits `width`; a word that does
// not fit alone gets a line of its own.
void breakParagraph(cairo_scaled_font_t* font, const std::string& paragraph, double width,
                    std::vector<std::string>& lines) {
    std::string line;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
        const std::string word = paragraph.substr(start, end - start);
        std::string longer = line.empty() ? word : line + ' ' + word;
        if (!line.empty() && advance(font, longer) > width) {
            lines.push_back(std::move(line));
            line = word;
        } else {
            line = std::move(longer);
        }
        if (end == paragraph.size()) break;
        start = end + 1;
    }
    lines.push_back(std::move(line));
}

std::vector<std::string> linesOf(cairo_scaled_font_t* font, const std::string& text, bool wrap,
                                 double width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph = text.substr(start, end - start);
        std::erase(paragraph, '\r');
        if (wrap) {
            breakParagraph(font, paragraph, width, lines);
        } else {
            lines.push_back(std::move(paragraph));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

bool usable(const Font& font) noexcept {
    const FamilyFaces* faces = font.family.faces();
    return faces != nullptr && faces->face(font.bold) != nullptr && std::isfinite(font.size) &&
           font.size > 0.0f && font.size <= maxFontSize;
}

double padOf(const Font& font) noexcept { return font.size / 6.0; }

}  // namespace

cairo_scaled_font_t* CairoGraphics::selectFont(const Font& font) {
    const FamilyFaces* faces = font.family.faces();
    cairo_set_font_face(cr(), faces->face(font.bold));
    cairo_set_font_size(cr(), font.size);
    cairo_set_font_options(cr(), textOptions.get());
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr());
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        fail(statusOf(cairo_scaled_font_status(scaled)));
        return nullptr;
    }
    return scaled;
}

float CairoGraphics::lineWidth(std::u16string_view line, const Font& font) {
    if (!usable(font)) {
        fail(Status::invalidParameter);
        return 0.0f;
    }
    double width = 0.0;
    guarded([&] {
        const SavedState scope(cr());
        if (cairo_scaled_font_t* scaled = selectFont(font))
            width = advance(scaled, utf8(line)) + 2.0 * padOf(font);
    });
    return static_cast<float>(width);
}

void CairoGraphics::drawString(std::u16string_view text, const Font& font, const RectF& layout,
                               TextFormat format, Argb colour) {
    if (!usable(font) || !finite(layout)) return fail(Status::invalidParameter);
    guarded([&] {
        const SavedState scope(cr());
        cairo_scaled_font_t* scaled = selectFont(font);
        if (scaled == nullptr) return;
        cairo_font_extents_t metrics;
        cairo_scaled_font_extents(scaled, &metrics);

        const double pad = padOf(font);
        const std::string shown =
            format.wrap ? utf8(text) : utf8(fitLines(text, [&](std::u16string_view line) {
                return advance(scaled, utf8(line)) + 2.0 * pad <= layout.width + 1e-3;
            }));
        const std::vector<std::string> lines = linesOf(scaled, shown, format.wrap, layout.width - 2.0 * pad);
        const double lineHeight = metrics.ascent + metrics.descent;
        double baseline = layout.y + (layout.height - lineHeight * static_cast<double>(lines.size())) / 2.0 +
                          metrics.ascent;

        cairo_new_path(cr());
        cairo_rectangle(cr(), layout.x, layout.y, layout.width, layout.height);
        cairo_clip(cr());
        setSource(cr(), colour);
        for (const std::string& line : lines) {
            Glyphs glyphs(scaled, line);
            const double x = format.align == Align::near
                                 ? layout.x + pad
                                 : layout.x + (layout.width - glyphs.advance(scaled)) / 2.0;
            glyphs.show(cr(), x, baseline);
            baseline += lineHeight;
        }
    });
}

}  // namespace motion::ui::cairo
