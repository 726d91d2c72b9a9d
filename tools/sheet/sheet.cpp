/*
 * Draws a fixed test page and a mock editor frame through the Graphics it is given. drawSheet
 * clears the page, writes the title and calls one section function after another, each with its
 * own top coordinate; a section draws its heading and places everything else relative to that top.
 * The sections share no state but the Graphics, so the code that clips or transforms saves the
 * state first and restores it afterwards. drawFrameFaces instead lays cells at absolute frame
 * positions and draws the reveal panel last, over them.
 */
#include "tools/sheet/sheet.h"

#include "draw/brand_mark.h"
#include "draw/face_art.h"
#include "draw/glyphs.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace vantorix::sheet {
namespace {

using namespace motion::ui;
using bifrost::Transition;

constexpr Argb background = 0xFF282823;
constexpr Argb primary = 0xFFF5F2E8;
constexpr Argb secondary = 0xFFC7D2DB;
constexpr Argb divider = 0xFF53554A;
constexpr Argb idleBorder = 0x54BFC4C5;

// Indexed by the number that glyphSection casts to glyphs::Mark, so the order here has to follow
// that enumeration. The size 29 is repeated there as the loop bound, and the two must change
// together.
constexpr std::array<std::u16string_view, 29> markNames{
    u"bars",  u"plus",   u"presets", u"bell",    u"power",  u"nodes", u"clock",   u"levels",
    u"blend", u"tilt",   u"chevron", u"columns", u"house",  u"slope", u"corners", u"shelf",
    u"spike", u"drive",  u"span",    u"walls",   u"sine",   u"arch",  u"waves",   u"stairs",
    u"gauge", u"cancel", u"tray",    u"steps",   u"plateau"};

// Widens each char to one UTF-16 unit without decoding, which is right for ASCII only; a
// multi-byte UTF-8 character would come out as several wrong units.
std::u16string ascii(const char* text) { return {text, text + std::char_traits<char>::length(text)}; }

void label(Graphics& g, const TypeFaces& faces, std::u16string_view text, RectF rect, float size = 10,
           Argb colour = secondary, bool bold = false, Align align = Align::near) {
    g.drawString(text, Font{faces.ui, size, bold}, rect, TextFormat{align, false}, colour);
}

void heading(Graphics& g, const TypeFaces& faces, std::u16string_view text, float y) {
    label(g, faces, text, {16, y, 900, 18}, 12, primary, true);
    // The extra half unit centres the one-unit line on a pixel row at scale 1: with y = 40 it
    // covers 59 to 60 exactly.
    g.drawLine(Pen{divider, 1}, {16, y + 19.5f}, {944, y + 19.5f});
}

// A cell as the editor draws it: background, face, idle border half a unit inside.
void cell(Graphics& g, RectF r, const Transition& t) {
    g.fillRectangle(background, r);
    bifrost::faceColour(g, r, t);
    // The border's alpha is 0x54, so it blends with what lies beneath and has to come after the
    // face. The inset keeps the whole stroke inside r: a 51-unit side is stroked from 0.5 to 50.5
    // and covers 0 to 51.
    g.drawRectangle(Pen{idleBorder, 1}, {r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1});
}

void glyphSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Glyphs at 12, 16 and 24 units", top);
    for (int i = 0; i < 29; ++i) {
        // Six marks to a row: mark 28 falls in column 4, row 4, at x = 636 and y = top + 186. With
        // top = 40 its box ends at 262, where the brand section starts, so a sixth row would mean
        // moving the later sections down.
        const float x = 16 + static_cast<float>(i % 6) * 155, y = top + 26 + static_cast<float>(i / 6) * 40;
        g.fillRectangle(0xFF30302A, {x, y, 149, 36});
        glyphs::paint(g, static_cast<glyphs::Mark>(i), {x + 12, y + 18}, 12, primary);
        glyphs::paint(g, static_cast<glyphs::Mark>(i), {x + 32, y + 18}, 16, primary);
        glyphs::paint(g, static_cast<glyphs::Mark>(i), {x + 58, y + 18}, 24, primary);
        label(g, faces, ascii(std::to_string(i).c_str()) + u" " + std::u16string(markNames[i]),
              {x + 74, y, 75, 36}, 10);
    }
}

void brandSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Brand mark: the editor's size (143 units) and four times that", top);
    g.fillRectangle(background, {16, top + 26, 300, 51});
    vantorixMark(g, 20, top + 26 + 11.8f, 143);
    vantorixMark(g, 330, top + 26, 572);
}

void spectralSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"spectral(x) for x from 0 to 8, and the eight rainbow colours", top);
    // x runs from 0 to 7.99 in steps of 0.01. Each strip is 1.5 units wide but one unit from the
    // next, so opaque neighbours overlap and leave no gaps at fractional scales.
    for (int i = 0; i < 800; ++i) {
        const auto c = crown::bifrost_control::spectral(i / 100.0);
        g.fillRectangle(argb(255, c.r, c.g, c.b), {16 + static_cast<float>(i), top + 26, 1.5f, 22});
    }
    for (int i = 0; i < 8; ++i) {
        const auto c = crown::bifrost_control::rainbow[i];
        // Steps of 100 units put colour i directly beneath spectral(i) in the ramp above.
        const float x = 16 + static_cast<float>(i) * 100;
        g.fillRectangle(argb(255, c.r, c.g, c.b), {x, top + 52, 22, 14});
        label(g, faces, ascii(std::to_string(i).c_str()), {x + 26, top + 50, 40, 18}, 10);
    }
}

void faceSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Cell faces (faceColour) at several transitions", top);
    struct Case {
        const char* name;
        Transition t;
    };
    // The second value is the level, the fourth the active flag and the last the phase, as the
    // labels show. The last two cases carry a fixed 4242 where the others have 0, so nothing here
    // depends on a clock. The loop bound 7 is written out below and has to follow the number of
    // cases.
    const Case cases[] = {
        {"level 0", {1, 0, false, false, 0, 0}},
        {"level 0.5", {1, 0.5f, false, false, 0, 0}},
        {"level 1", {1, 1, false, false, 0, 0}},
        {"active, phase 0", {1, 1, false, true, 0, 0}},
        {"active, phase 0.3", {1, 1, false, true, 0, 0.3}},
        {"reveal 0.4", {0.4f, 0.4f, false, true, 4242, 0}},
        {"going away 0.1", {0.5f, 0.1f, true, false, 4242, 0}},
    };
    for (int i = 0; i < 7; ++i) {
        const RectF r{16 + static_cast<float>(i) * 133, top + 26, 125, 60};
        cell(g, r, cases[i].t);
        label(g, faces, ascii(cases[i].name), {r.x, r.y + 62, r.width, 16}, 10, secondary, false,
              Align::centre);
    }
}

void panel(Graphics& g, const TypeFaces& faces, RectF r) {
    g.fillRectangle(0xFF1E1F1B, r);
    g.drawLine(Pen{divider, 1}, {r.x + r.width / 2, r.y}, {r.x + r.width / 2, r.bottom()});
    label(g, faces, u"Panel content", r, 11, primary, true, Align::centre);
}

void revealSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Reveal (drawBifrostConsumption) at progress 0, 0.25, 0.5, 0.75 and 1", top);
    for (int i = 0; i < 5; ++i) {
        // Quarter steps are exact in float, so i = 4 gives exactly 1, the one pass where p < 1 is
        // false.
        const float p = static_cast<float>(i) / 4;
        const RectF r{16 + static_cast<float>(i) * 186, top + 26, 178, 99};
        g.fillRectangle(0xFF131D27, r);
        const GraphicsState state = g.save();
        g.clip(r);
        // The content is a callback that paints on the Graphics it is handed, not on g, so the
        // reveal decides where it goes. It captures locals of this pass by reference and must not
        // outlive the pass.
        bifrost::drawBifrostConsumption(bifrost::CrownCanvas{g}, r, p, p, false, p < 1, 987654321, 0.82f,
                                        [&](Graphics& inner) { panel(inner, faces, r); });
        g.restore(state);
        // Drawn after the restore because it starts at r.y + 101, below the 99-unit clip, and
        // would be cut away. to_string writes six decimals, so 0.250000 is shortened to 0.25.
        label(g, faces, ascii(std::to_string(p).substr(0, 4).c_str()), {r.x, r.y + 101, r.width, 16}, 10,
              secondary, false, Align::centre);
    }
}

void displayBackground(Graphics& g, RectF r, double time) {
    const GraphicsState state = g.save();
    // Bounds both clouds to r so that they cannot paint over neighbouring parts; the restore
    // brings back the caller's own clip.
    g.clip(r);
    g.fillRectangle(LinearGradientBrush::across(r, 0xFF131D27, 0xFF0F141D, true), r);
    gas_grid::detail::cloud(g, r, time, 0.32, 0.5, 1.54, 1.14, 0.4, 51);
    gas_grid::detail::cloud(g, r, time, 0.73, 0.56, 1.04, 0.74, 2.8, 40);
    g.restore(state);
}

void cloudSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Clouds over the display background (time 0 and 2), and strong single clouds", top);
    displayBackground(g, {16, top + 26, 300, 120}, 0);
    displayBackground(g, {326, top + 26, 300, 120}, 2);
    g.fillRectangle(0xFF101010, {636, top + 26, 308, 120});
    // These two lie on the plain fill and differ only in position and in the argument before the
    // last, 0 against 1.7. Their last argument is 255, where displayBackground passes 51 and 40.
    gas_grid::detail::cloud(g, {636, top + 26, 150, 120}, 0, 0.5, 0.5, 0.9, 0.9, 0, 255);
    gas_grid::detail::cloud(g, {790, top + 26, 150, 120}, 0, 0.5, 0.5, 0.9, 0.9, 1.7, 255);
}

// Shapes that one backend draws natively and the other builds itself: they must agree in shape.
void shapeSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Cardinal splines (tension 0.34, 0.5, 1), arcs and path gradients", top);
    const PointF zigzag[] = {{0, 40}, {30, 0}, {60, 50}, {90, 10}, {120, 60}, {150, 20}, {180, 45}};
    const Argb colours[] = {0xFFFF2B6D, 0xFF6FE229, 0xFF0CC3F5};
    const float tensions[] = {0.34f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        Path p;
        std::array<PointF, 7> points{};
        // All three curves use the same seven points, moved by (20, top + 36), so any difference
        // between them comes from the tension alone.
        for (int k = 0; k < 7; ++k) points[k] = {zigzag[k].x + 20, zigzag[k].y + top + 36};
        p.addCardinalSpline(points, tensions[i]);
        g.stroke(Pen{colours[i], 1.5f, true, true}, p);
        if (i == 0)
            for (const PointF q : points) g.fillEllipse(SolidBrush{primary}, {q.x - 2, q.y - 2, 4, 4});
    }
    g.drawArc(Pen{primary, 2}, {230, top + 32, 70, 70}, 138, 264);
    g.drawArc(Pen{0xFFFFBA5B, 2}, {240, top + 42, 50, 50}, -55, 290);
    Path ellipse;
    ellipse.addEllipse({320, top + 30, 160, 80});
    g.fill(PathGradientBrush{ellipse, {400, top + 70}, 0xFFFFE176, 0xFF3A5DFF, {}}, ellipse);
    Path rounded;
    bifrost::roundPath(rounded, {500, top + 30, 160, 80}, 18);
    // The gradient's centre lies 40 units left of and 10 above the middle of the shape, (580, top
    // + 70), and five explicit stops replace the empty list used for the ellipse and the star.
    g.fill(PathGradientBrush{rounded,
                             {540, top + 60},
                             0xFFFFFFFF,
                             0xFFA43FFF,
                             {{0, 0}, {0.22f, 0.07f}, {0.51f, 0.32f}, {0.8f, 0.73f}, {1, 1}}},
           rounded);
    Path starShape;
    {
        std::array<PointF, 11> points{};
        // Ten corners alternate between radius 50 and 20, 36 degrees apart, starting straight up.
        // The eleventh point takes k % 10 = 0 and an even k, so it repeats the first exactly.
        for (int k = 0; k <= 10; ++k) {
            const float r = k % 2 == 0 ? 50.0f : 20.0f;
            const float a = static_cast<float>(k % 10) * 0.6283185f - 1.5707963f;
            points[k] = {760 + r * std::cos(a), top + 72 + r * std::sin(a)};
        }
        starShape.addLines(points).closeFigure();
    }
    g.fill(PathGradientBrush{starShape, {760, top + 72}, 0xFFF8CF24, 0xFFFF2B6D, {}}, starShape);
}

// The display's live envelopes, drawn straight into the pixels: translucent bars side by side and
// lines through jagged points, at the design size and scaled twice, over the display background.
void traceSection(Graphics& g, const TypeFaces& faces, float top) {
    heading(g, faces, u"Live envelopes: bars and lines rasterised directly, at 1\u00D7 and 2\u00D7", top);
    std::array<Bar, 40> bars{};
    std::array<PointF, 40> highs{}, lows{};
    for (int k = 0; k < 40; ++k) {
        const float x = 8 + 7.0f * static_cast<float>(k);
        // swing stays between 0.25 and 0.95, which keeps the highs between y = 50 and 22 and the
        // lows between 69 and 94.2, inside the 120-unit height. At k = 0 the sine is 0 and the bar
        // spans 50 to 69.
        const float swing = 0.25f + 0.7f * std::fabs(std::sin(0.9f * static_cast<float>(k)));
        highs[k] = {x, 60 - 40 * swing};
        lows[k] = {x, 60 + 36 * swing};
        bars[k] = {x, highs[k].y, lows[k].y, k > 30 ? 0x58FFBA5Bu : 0x26FFBA5Bu};
    }
    const auto plot = [&](RectF r, float scale) {
        displayBackground(g, r, 0);
        const GraphicsState state = g.save();
        // The clip is given in page coordinates, so it has to be set before the origin moves to r
        // and the scale applies. The larger plot, 600 x 240 at scale 2, shows 300 x 120 design
        // units, enough for points that end at x = 281.
        g.clip(r);
        g.translate(r.x, r.y);
        g.scale(scale, scale);
        g.drawBars(bars, 7);
        g.drawTrace(Pen{0xE8FFBA5B, 1.4f}, highs);
        g.drawTrace(Pen{0xE8FFBA5B, 1.4f}, lows);
        g.restore(state);
    };
    plot({16, top + 26, 296, 120}, 1);
    plot({326, top + 26, 600, 240}, 2);
}

}  // namespace

void drawSheet(Graphics& g, const TypeFaces& faces, std::u16string_view backend) {
    g.clear(0xFF1C1C19);
    label(g, faces, std::u16string(u"VANTORIX drawing kit \u2014 drawn with ") + std::u16string(backend),
          {16, 6, 900, 24}, 16, primary, true);
    // Each top leaves room for the section before it, so a taller section means moving all that
    // follow. The last one ends at 1040 + 26 + 240 = 1306, just within the page height of 1310.
    glyphSection(g, faces, 40);
    brandSection(g, faces, 262);
    spectralSection(g, faces, 410);
    faceSection(g, faces, 490);
    revealSection(g, faces, 600);
    cloudSection(g, faces, 750);
    shapeSection(g, faces, 904);
    traceSection(g, faces, 1040);
}

void drawFrameFaces(Graphics& g, std::uint64_t tick) {
    // The phase grows by 0.13 per 1000 ticks, so tick 10000 gives 1.3. It starts again from 0
    // after 600000 ticks, where it would have reached 78, a whole number.
    const double phase = static_cast<double>(tick % 600000) / 1000.0 * 0.13;
    const Transition lit{1, 1, false, false, 0, phase};
    const Transition active{1, 1, false, true, 0, phase};
    const Transition flashing{0.35f, 0.35f, false, false, tick - 200, phase};
    g.clear(background);
    // Has to precede the cells, because its opaque fill would cover those that lie over the
    // display, such as the seven rows at x = 280.
    displayBackground(g, {0, 51, 648, 241}, 0);
    cell(g, {280, 0, 187, 51}, active);   // Colour
    cell(g, {467, 0, 181, 51}, lit);      // Presets
    cell(g, {0, 51, 77, 38}, active);     // Signal tab
    cell(g, {77, 51, 77, 38}, flashing);  // Curve tab
    cell(g, {430, 51, 45, 38}, active);   // Low Cut
    cell(g, {475, 51, 45, 38}, lit);      // High Cut
    cell(g, {520, 51, 128, 38}, active);  // cut frequency
    for (int i = 0; i < 4; ++i)
        cell(g, {216 + 54.0f * static_cast<float>(i), 374, 54, 28}, i == 1 ? active : lit);
    for (int i = 0; i < 3; ++i)
        bifrost::faceColour(g, {216.0f * static_cast<float>(i) + 1, 293, 214, 108}, active);
    cell(g, {472, 402, 105, 42}, flashing);  // Advanced
    cell(g, {577, 402, 45, 42}, active);     // Bypass
    for (int i = 0; i < 7; ++i)
        cell(g, {280, 51 + 26.0f * static_cast<float>(i), 187, 26}, i == 2 ? active : lit);
    const RectF panelRect{0, 193, 648, 99};
    const GraphicsState state = g.save();
    g.clip(panelRect);
    // Comes last because the panel, from y = 193 to 292, covers the display and the end of the
    // rows at x = 280, which reach 233. Its content uses the same frame coordinates, not ones
    // relative to the panel: 245 + 47 = 292 is its lower edge.
    bifrost::drawBifrostConsumption(
        bifrost::CrownCanvas{g}, panelRect, 0.45f, 0.45f, false, true, tick - 250, 0.82f,
        [&](Graphics& inner) {
            inner.fillRectangle(background, panelRect);
            cell(inner, {432, 193, 216, 41}, active);
            for (int i = 0; i < 4; ++i)
                cell(inner, {432 + 54.0f * static_cast<float>(i), 245, 54, 47}, i == 2 ? active : lit);
        });
    g.restore(state);
}

}  // namespace vantorix::sheet
