#include "draw/glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>

namespace motion::ui::glyphs {
namespace {

enum class Shape {
    polyline,   // a new open figure through x, y pairs
    bezier,     // a new figure: start, two control points, end
    bezierOn,   // a Bézier continuing the open figure
    rectangle,  // x, y, width, height; a closed figure of its own
    ellipse,    // bounding box; a closed figure of its own
    arc,        // a new figure: bounding box, start angle, sweep (degrees, clockwise)
    wave,       // a new figure of two Béziers: height y, amplitude a
};

// One figure of a mark, its numbers in grid units as the mark table lists them.
struct Figure {
    Mark mark;
    Shape shape;
    std::array<float, 14> v;
    int count;
};

constexpr Figure figure(Mark mark, Shape shape, std::initializer_list<float> numbers) {
    Figure f{mark, shape, {}, 0};
    for (float n : numbers) f.v[static_cast<std::size_t>(f.count++)] = n;
    return f;
}

using enum Mark;
using enum Shape;

// Figures of every mark in drawing order; a mark's figures are consecutive.
constexpr Figure figures[] = {
    figure(bars, rectangle, {3, 8, 4, 8}),
    figure(bars, rectangle, {10, 5, 4, 14}),
    figure(bars, rectangle, {17, 8, 4, 8}),
    figure(plus, polyline, {5, 12, 19, 12}),
    figure(plus, polyline, {12, 5, 12, 19}),
    figure(presets, polyline, {5, 8, 19, 8, 19, 20, 5, 20, 5, 8}),
    figure(presets, polyline, {8, 4, 21, 4, 21, 16}),
    figure(presets, polyline, {9, 12, 15, 12}),
    figure(presets, polyline, {9, 16, 13, 16}),
    figure(bell, polyline, {2, 12, 9, 12}),
    figure(bell, bezier, {6, 12, 8, 12, 8, 6, 12, 6}),
    figure(bell, bezierOn, {12, 6, 16, 6, 16, 12, 18, 12}),
    figure(bell, polyline, {15, 12, 22, 12}),
    figure(power, polyline, {12, 3, 12, 11}),
    figure(power, arc, {5, 4.25f, 14, 14, -55, 290}),
    figure(nodes, polyline, {3, 16, 9, 6, 15, 16, 21, 5}),
    figure(nodes, ellipse, {7.5f, 4.5f, 3, 3}),
    figure(nodes, ellipse, {13.5f, 14.5f, 3, 3}),
    figure(clock, ellipse, {3, 3, 18, 18}),
    figure(clock, polyline, {12, 6, 12, 12, 17, 15}),
    figure(levels, polyline, {3, 20, 22, 20}),
    figure(levels, polyline, {5, 20, 5, 4}),
    figure(levels, polyline, {10, 20, 10, 9}),
    figure(levels, polyline, {15, 20, 15, 13}),
    figure(levels, polyline, {20, 20, 20, 16}),
    figure(blend, ellipse, {2, 6, 12, 12}),
    figure(blend, ellipse, {10, 6, 12, 12}),
    figure(tilt, polyline, {3, 6, 7, 6, 16, 18, 21, 18}),
    figure(tilt, polyline, {3, 20, 21, 20}),
    figure(chevron, polyline, {5, 8, 12, 15, 19, 8}),
    figure(columns, polyline, {4, 6, 4, 17}),
    figure(columns, polyline, {9, 10, 9, 17}),
    figure(columns, polyline, {14, 6, 14, 17}),
    figure(columns, polyline, {19, 10, 19, 17}),
    figure(house, polyline, {4, 20, 4, 7, 12, 3, 20, 7, 20, 20, 4, 20}),
    figure(house, polyline, {8, 13, 12, 8, 16, 13}),
    figure(slope, polyline, {2, 5, 8, 5}),
    figure(slope, bezierOn, {8, 5, 10, 13, 15, 19, 22, 19}),
    figure(corners, polyline, {4, 10, 4, 4, 10, 4}),
    figure(corners, polyline, {14, 4, 20, 4, 20, 10}),
    figure(corners, polyline, {20, 14, 20, 20, 14, 20}),
    figure(corners, polyline, {10, 20, 4, 20, 4, 14}),
    figure(shelf, polyline, {2, 18, 7, 18, 15, 6, 22, 6}),
    figure(shelf, polyline, {12, 15, 12, 21}),
    figure(spike, polyline, {2, 18, 6, 15, 9, 16, 12, 5, 15, 16, 18, 15, 22, 18}),
    figure(spike, polyline, {8, 21, 16, 21}),
    figure(drive, polyline, {2, 16, 7, 16, 11, 7, 17, 7}),
    figure(drive, polyline, {17, 3, 17, 11}),
    figure(drive, polyline, {13, 7, 21, 7}),
    figure(span, polyline, {3, 12, 21, 12}),
    figure(span, polyline, {6, 8, 3, 12, 6, 16}),
    figure(span, polyline, {18, 8, 21, 12, 18, 16}),
    figure(span, ellipse, {10, 10, 4, 4}),
    figure(walls, polyline, {3, 7, 3, 17}),
    figure(walls, polyline, {21, 7, 21, 17}),
    figure(walls, polyline, {11, 12, 4, 12}),
    figure(walls, polyline, {13, 12, 20, 12}),
    figure(sine, wave, {12, 10}),
    figure(arch, bezier, {3, 15, 7, 4, 17, 4, 21, 15}),
    figure(arch, polyline, {3, 9, 3, 15, 9, 14}),
    figure(arch, polyline, {21, 9, 21, 15, 15, 14}),
    figure(waves, wave, {9, 8}),
    figure(waves, wave, {15, -6}),
    figure(stairs, polyline, {3, 18, 3, 14, 8, 14, 8, 9, 13, 9, 13, 5, 21, 5}),
    figure(gauge, arc, {3, 3, 18, 18, 25, 272}),
    figure(gauge, polyline, {12, 12, 18, 8}),
    figure(cancel, ellipse, {3, 3, 18, 18}),
    figure(cancel, polyline, {8, 8, 16, 16}),
    figure(cancel, polyline, {8, 16, 16, 8}),
    figure(tray, wave, {8.5f, 6}),
    figure(tray, polyline, {3, 15, 3, 20, 21, 20, 21, 15}),
    figure(steps, polyline, {4, 18, 4, 12, 10, 12, 10, 8, 16, 8, 16, 4, 21, 4}),
    figure(plateau, polyline, {2, 18, 6, 17, 9, 7, 13, 7, 16, 15, 22, 18}),
};

void add(Path& path, const Figure& f) {
    const auto& v = f.v;
    switch (f.shape) {
    case polyline: {
        std::array<PointF, 7> points{};
        const std::size_t n = static_cast<std::size_t>(f.count / 2);
        for (std::size_t i = 0; i < n; ++i) points[i] = {v[2 * i], v[2 * i + 1]};
        path.startFigure().addLines(std::span<const PointF>(points.data(), n));
        break;
    }
    case bezier:
        path.startFigure();
        [[fallthrough]];
    case bezierOn:
        path.addBezier({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]});
        break;
    case rectangle:
        path.addRectangle({v[0], v[1], v[2], v[3]});
        break;
    case ellipse:
        path.addEllipse({v[0], v[1], v[2], v[3]});
        break;
    case arc:
        path.startFigure().addArc({v[0], v[1], v[2], v[3]}, v[4], v[5]);
        break;
    case wave: {
        const float y = v[0], a = v[1];
        path.startFigure()
            .addBezier({2, y}, {6, y - a}, {8, y - a}, {12, y})
            .addBezier({12, y}, {16, y + a}, {18, y + a}, {22, y});
        break;
    }
    }
}

}  // namespace

void paint(Graphics& graphics, Mark mark, PointF centre, float size, Argb colour) {
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(size)) return;
    Path path(FillMode::alternate);
    for (const Figure& f : figures)
        if (f.mark == mark) add(path, f);
    if (path.empty()) return;
    const float k = size / 24.0f;
    path.transform({k, 0.0f, 0.0f, k, centre.x - size / 2.0f, centre.y - size / 2.0f});
    graphics.stroke(Pen{colour, std::max(1.1f, 1.65f * k), true, true}, path);
}

}  // namespace motion::ui::glyphs
