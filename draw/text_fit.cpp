#include "draw/text_fit.h"

#include "draw/graphics.h"

#include <vector>

namespace motion::ui {
namespace {

bool highSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool combining(char16_t c) noexcept { return (c >= 0x0300 && c <= 0x036F) || (c >= 0xFE20 && c <= 0xFE2F); }

// The offsets at which a cut leaves whole characters: after each character and its marks.
std::vector<std::size_t> characterEnds(std::u16string_view line) {
    std::vector<std::size_t> ends;
    std::size_t i = 0;
    while (i < line.size()) {
        i += highSurrogate(line[i]) && i + 1 < line.size() ? 2 : 1;
        while (i < line.size() && combining(line[i])) ++i;
        ends.push_back(i);
    }
    return ends;
}

std::u16string cut(std::u16string_view line, std::size_t length) {
    std::u16string_view kept = line.substr(0, length);
    while (!kept.empty() && (kept.back() == u' ' || kept.back() == u'\t')) kept.remove_suffix(1);
    std::u16string out(kept);
    out += ellipsis;
    return out;
}

}  // namespace

std::u16string fitLine(std::u16string_view line, const LineFits& fits) {
    if (line.empty() || fits(line)) return std::u16string(line);
    const std::vector<std::size_t> ends = characterEnds(line);
    // Binary search for the most characters that still fit with the ellipsis; none fit at `low`.
    std::size_t low = 0, high = ends.size();  // counts of characters kept
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (fits(cut(line, ends[middle - 1])))
            low = middle;
        else
            high = middle;
    }
    if (low > 0) return cut(line, ends[low - 1]);
    const std::u16string alone(1, ellipsis);
    return fits(alone) ? alone : std::u16string();
}

std::u16string fitLines(std::u16string_view text, const LineFits& fits) {
    std::u16string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        out += fitLine(text.substr(start, end - start), fits);
        if (end == text.size()) break;
        out += u'\n';
        start = end + 1;
    }
    return out;
}

// A line may exceed the rectangle by this share of a unit and still fit: measuring rounds.
constexpr float fitSlack = 1e-3f;

std::u16string Graphics::shownText(std::u16string_view text, const Font& font, const RectF& layout,
                                   TextFormat format) {
    if (format.wrap) return std::u16string(text);
    return fitLines(
        text, [&](std::u16string_view line) { return lineWidth(line, font) <= layout.width + fitSlack; });
}

}  // namespace motion::ui
