// Draws the maker's logo and writes it as a PNG (default: draw/assets/logo.png of this tree):
//     vantorix-make-logo [OUTPUT.png]
// The editor shows it about 101 x 29 units, light on the dark header, so the artwork is a plain
// wordmark, "VESK" bold in cream and "audio" regular in a cool grey, over a soft-clipped wave (what
// the maker's products do to a signal), on a transparent 1024 x 294 canvas.
#include "draw/assets/assets.h"
#include "draw/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace motion::ui;

constexpr int width = 1024;
constexpr int height = 294;
constexpr float textSize = 182.0f;  // pixels; caps about 130 px, about 13 units in the header
constexpr Argb cream = 0xFFF5F2E8;
constexpr Argb grey = 0xFFC7D2DB;
constexpr Argb wave = 0xB3C7D2DB;
constexpr float waveWidth = 10.0f;
constexpr float waveHeight = 36.0f;   // peak to peak, before the stroke
constexpr float waveGap = 34.0f;      // from the baseline to the top of the wave
constexpr float letterGap = 0.035f;   // between the two words' ink, in ems
constexpr float textOrigin = 200.0f;  // where a probe string starts, clear of the left edge

// The rectangle holding every pixel with visible alpha, in whole pixels (right and bottom exclusive).
struct Ink {
    int left, top, right, bottom;
    int width() const { return right - left; }
};

std::optional<Ink> inkOf(const Bitmap& bitmap) {
    Ink ink{bitmap.width(), bitmap.height(), 0, 0};
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if ((bitmap.pixel(x, y) >> 24) < 16) continue;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
        }
    }
    if (ink.right <= ink.left) return std::nullopt;
    return ink;
}

struct Word {
    std::u16string_view text;
    bool bold;
    Argb colour;
};

constexpr std::array<Word, 2> words{{{u"VESK", true, cream}, {u"audio", false, grey}}};

void drawWord(Graphics& g, const Word& word, const FontFamily& family, float x, float y) {
    g.drawString(word.text, {family, textSize, word.bold}, {x, y, 4.0f * width, static_cast<float>(height)},
                 {Align::near, false}, word.colour);
}

// Where a word's ink falls when its layout rectangle starts at (textOrigin, 0).
std::optional<Ink> probe(const Word& word, const FontFamily& family) {
    Bitmap scratch(2 * width, height);
    auto g = graphicsFor(scratch);
    if (!g) return std::nullopt;
    drawWord(*g, word, family, textOrigin, 0.0f);
    return inkOf(scratch);
}

// A sine pushed through a soft clipper: rounded flat tops, as a driven signal looks.
Path softClippedWave(float left, float right, float top) {
    constexpr int samples = 240;
    constexpr float cycles = 2.5f;
    constexpr float drive = 2.6f;
    std::vector<PointF> points;
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / samples;
        const float s =
            std::tanh(drive * std::sin(2.0f * std::numbers::pi_v<float> * cycles * t)) / std::tanh(drive);
        points.push_back({left + (right - left) * t, top + waveHeight * 0.5f * (1.0f - s)});
    }
    return Path().addLines(points);
}

int fail(const std::string& why) {
    std::fprintf(stderr, "vantorix-make-logo: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : VANTORIX_LOGO_PATH;
    DrawingLibrary library;
    if (!library.started()) return fail("the drawing library did not start");

    const std::array files{assets::uiFontRegular(), assets::uiFontBold()};
    const FontCollection fonts = FontCollection::fromMemory(files);
    const FontLookup lookup = fonts.family(assets::uiFamilyName);
    if (lookup.status != Status::ok) return fail("the embedded UI font did not load");

    const std::optional<Ink> first = probe(words[0], lookup.family);
    const std::optional<Ink> second = probe(words[1], lookup.family);
    if (!first || !second) return fail("the words drew nothing");

    // Centre the wordmark and the wave under it as one block.
    const float gap = letterGap * textSize;
    const float markWidth = static_cast<float>(first->width() + second->width()) + gap;
    const float left = (width - markWidth) / 2.0f;
    const float capTop = static_cast<float>(first->top), baseline = static_cast<float>(first->bottom);
    const float blockHeight = baseline - capTop + waveGap + waveHeight + waveWidth;
    const float shift = (height - blockHeight) / 2.0f - capTop;
    const float secondLeft = left + static_cast<float>(first->width()) + gap;

    Bitmap logo(width, height);
    auto g = graphicsFor(logo);
    if (!g) return fail("no graphics for the canvas");
    g->clear(0x00000000);
    drawWord(*g, words[0], lookup.family, textOrigin + left - static_cast<float>(first->left), shift);
    drawWord(*g, words[1], lookup.family, textOrigin + secondLeft - static_cast<float>(second->left), shift);
    const float waveTop = baseline + shift + waveGap + waveWidth / 2.0f;
    g->stroke(Pen{wave, waveWidth, true, true},
              softClippedWave(secondLeft + waveWidth / 2.0f,
                              secondLeft + static_cast<float>(second->width()) - waveWidth / 2.0f, waveTop));
    if (g->lastStatus() != Status::ok) return fail("drawing failed");

    const std::vector<std::uint8_t> png = encodePng(logo);
    if (png.empty()) return fail("PNG encoding failed");
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    if (!file) return fail("cannot write " + output);
    std::printf("%s: %d x %d, %zu bytes\n", output.c_str(), width, height, png.size());
    return 0;
}
