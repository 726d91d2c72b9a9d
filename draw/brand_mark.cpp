#include "draw/brand_mark.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace motion::ui {
namespace {

constexpr float designWidth = 532.0f;
constexpr float strokeWidth = 8.2f;
constexpr float top = 29.0f, middle = 51.0f, crossbar = 58.0f, baseline = 73.0f;

Path emblem() {
    Path path;
    path.addLine({7, 64}, {7, 39})
        .addBezier({7, 39}, {7, 20}, {19, 8}, {37, 8})
        .addLine({37, 8}, {62, 8})
        .addBezier({62, 8}, {77, 8}, {88, 18}, {91, 31})
        .addLine({91, 31}, {76, 31})
        .addBezier({76, 31}, {61, 31}, {55, 37}, {47, 48})
        .addBezier({47, 48}, {38, 61}, {31, 64}, {22, 64})
        .closeFigure();
    path.addLine({8, 73}, {22, 73})
        .addBezier({22, 73}, {37, 73}, {46, 67}, {56, 54})
        .addBezier({56, 54}, {65, 42}, {71, 40}, {80, 40})
        .addLine({80, 40}, {92, 40})
        .addLine({92, 40}, {92, 64})
        .addBezier({92, 64}, {92, 82}, {79, 94}, {61, 94})
        .addLine({61, 94}, {36, 94})
        .addBezier({36, 94}, {22, 94}, {11, 86}, {8, 73})
        .closeFigure();
    return path;
}

LinearGradientBrush emblemFill() {
    return {{5, 35},
            {93, 70},
            0xFFFFE176,
            0xFFA464DE,
            {{0.0f, 0xFFFFE176}, {0.48f, 0xFFF68542}, {1.0f, 0xFFA464DE}}};
}

// The end of a slanted stroke pulled in along it, so that its flat cap ends on the cap line or the
// baseline instead of poking past it.
PointF capInside(PointF end, PointF toward) {
    const float dx = toward.x - end.x, dy = toward.y - end.y;
    const float length = std::hypot(dx, dy);
    if (dy == 0.0f || length == 0.0f) return end;
    const float along = strokeWidth / 2.0f * std::abs(dx) / std::abs(dy);
    return {end.x + dx / length * along, end.y + dy / length * along};
}

void stroke(Path& path, std::initializer_list<PointF> points) { path.startFigure().addLines(points); }

// A straight stroke whose slanted ends stay between the cap line and the baseline.
void diagonal(Path& path, PointF a, PointF b) { stroke(path, {capInside(a, b), capInside(b, a)}); }

// A slanted polyline whose first and last ends stay between the cap line and the baseline.
void slanted(Path& path, PointF a, PointF b, PointF c, PointF d) {
    stroke(path, {capInside(a, b), b, c, capInside(d, c)});
}

enum class Letter { V, A, N, T, O, R, I, X };

struct Placed {
    Letter letter;
    float left;  // stroke centres span left..left + width
    float width;
};

// Spaced by eye for even colour: diagonals that face each other sit closer than stems.
constexpr std::array<Placed, 8> word{{
    {Letter::V, 115, 46},
    {Letter::A, 165, 46},
    {Letter::N, 227, 42},
    {Letter::T, 283, 46},
    {Letter::O, 333, 52},
    {Letter::R, 401, 40},
    {Letter::I, 458, 0},
    {Letter::X, 473, 44},
}};

// Pointed letters end in a short flat instead of a mitre spike far past the cap line; the flats of
// A and V keep their ink on the cap line and the baseline, like the stems beside them.
constexpr float flat = 2.5f;
constexpr float halfStroke = strokeWidth / 2.0f;
constexpr float apex = top + halfStroke, vertex = baseline - halfStroke;
constexpr float shoulder = 1.0f;
// The O overshoots the cap line and baseline a little, as round letters do.
constexpr float roundHalfHeight = 20.0f;
// Control distance of the round letters' Béziers as a fraction of their radii (slightly squarer
// than a circle).
constexpr float roundness = 0.6f;

void addLetter(Path& path, const Placed& p) {
    const float l = p.left, r = p.left + p.width, c = p.left + p.width / 2.0f;
    switch (p.letter) {
    case Letter::V:
        slanted(path, {l, top}, {c - flat, vertex}, {c + flat, vertex}, {r, top});
        break;
    case Letter::A: {
        slanted(path, {l, baseline}, {c - flat, apex}, {c + flat, apex}, {r, baseline});
        const float inset = (c - flat - l) * (baseline - crossbar) / (baseline - apex);
        stroke(path, {{l + inset, crossbar}, {r - inset, crossbar}});
        break;
    }
    case Letter::N:
        // One stroke whose square shoulders keep the stems' ink between the cap line and the baseline.
        stroke(path, {{l, baseline},
                      {l, top + halfStroke},
                      {l + shoulder, top + halfStroke},
                      {r - shoulder, baseline - halfStroke},
                      {r, baseline - halfStroke},
                      {r, top}});
        break;
    case Letter::T:
        stroke(path, {{l, top}, {r, top}});
        stroke(path, {{c, top}, {c, baseline}});
        break;
    case Letter::O: {
        const float rx = p.width / 2.0f, ry = roundHalfHeight, kx = roundness * rx, ky = roundness * ry;
        const float upper = middle - ry, lower = middle + ry;
        path.startFigure()
            .addBezier({c, upper}, {c + kx, upper}, {r, middle - ky}, {r, middle})
            .addBezier({r, middle}, {r, middle + ky}, {c + kx, lower}, {c, lower})
            .addBezier({c, lower}, {c - kx, lower}, {l, middle + ky}, {l, middle})
            .addBezier({l, middle}, {l, middle - ky}, {c - kx, upper}, {c, upper})
            .closeFigure();
        break;
    }
    case Letter::R: {
        const float bowl = (middle - top) / 2.0f, k = roundness * bowl, join = r - bowl;
        path.startFigure()
            .addLines({{l, baseline}, {l, top}, {join, top}})
            .addBezier({join, top}, {join + k, top}, {r, top + bowl - k}, {r, top + bowl})
            .addBezier({r, top + bowl}, {r, top + bowl + k}, {join + k, middle}, {join, middle})
            .addLine({join, middle}, {l, middle});
        diagonal(path, {join - 3.0f, middle}, {r, baseline});
        break;
    }
    case Letter::I:
        stroke(path, {{l, top}, {l, baseline}});
        break;
    case Letter::X:
        diagonal(path, {l, top}, {r, baseline});
        diagonal(path, {r, top}, {l, baseline});
        break;
    }
}

Path lettering() {
    Path path;
    for (const Placed& p : word) addLetter(path, p);
    return path;
}

}  // namespace

Status vantorixMark(Graphics& graphics, float x, float y, float width) {
    const GraphicsState state = graphics.save();
    graphics.translate(x, y);
    graphics.scale(width / designWidth, width / designWidth);
    graphics.fill(emblemFill(), emblem());
    graphics.stroke(Pen{0xFFF4F1EA, strokeWidth}, lettering());
    graphics.restore(state);
    return graphics.lastStatus();
}

}  // namespace motion::ui
