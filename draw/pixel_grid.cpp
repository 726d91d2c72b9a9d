#include "draw/pixel_grid.h"

#include "draw/outline.h"

#include <cmath>
#include <vector>

namespace motion::ui {
namespace {

constexpr float straight = 1e-3f;  // device pixels a line may lean and still count as along an axis

struct GridPoint {
    PointF at;
    bool acrossX = false;  // a vertical line passes through: its x is a line position
    bool acrossY = false;
};

struct Figure {
    std::vector<GridPoint> points;
    bool closed = false;
};

// The position of a line of `width` pixels: odd widths centre on a pixel centre, even ones on an edge.
float linePosition(float v, int width) { return width % 2 == 1 ? std::floor(v) + 0.5f : std::round(v); }

}  // namespace

std::optional<DeviceStroke> onPixelGrid(const Matrix& m, const Pen& pen, const Path& path) {
    if (m.m12 != 0.0f || m.m21 != 0.0f || !std::isfinite(pen.width) || pen.width <= 0.0f) return std::nullopt;
    const float scale = std::sqrt(std::abs(m.m11 * m.m22));
    if (!std::isfinite(scale) || scale <= 0.0f) return std::nullopt;
    // Whole pixels, rounded down: a hairline stays one pixel until the scale doubles it, so that it
    // never straddles a neighbouring fill's edge by a pixel of its own.
    const int width = std::max(1, static_cast<int>(std::floor(pen.width * scale + 1e-3f)));

    std::vector<Figure> figures;
    for (const Segment& s : outline(path)) {
        switch (s.kind) {
        case Segment::Kind::move:
            figures.push_back({{GridPoint{m.apply(s.p[0])}}, false});
            break;
        case Segment::Kind::line:
            if (figures.empty()) return std::nullopt;
            figures.back().points.push_back(GridPoint{m.apply(s.p[0])});
            break;
        case Segment::Kind::close:
            if (!figures.empty()) figures.back().closed = true;
            break;
        case Segment::Kind::cubic:
            return std::nullopt;
        }
    }
    for (Figure& f : figures) {
        const std::size_t n = f.points.size();
        const std::size_t lines = f.closed ? n : n - 1;
        for (std::size_t i = 0; i < lines; ++i) {
            GridPoint& a = f.points[i];
            GridPoint& b = f.points[(i + 1) % n];
            if (!std::isfinite(a.at.x) || !std::isfinite(a.at.y) || !std::isfinite(b.at.x) ||
                !std::isfinite(b.at.y))
                return std::nullopt;
            const bool vertical = std::abs(a.at.x - b.at.x) <= straight;
            const bool horizontal = std::abs(a.at.y - b.at.y) <= straight;
            if (!vertical && !horizontal) return std::nullopt;
            if (vertical) a.acrossX = b.acrossX = true;
            if (horizontal) a.acrossY = b.acrossY = true;
        }
    }

    DeviceStroke stroke{Path(path.fillMode()), Pen{pen.colour, static_cast<float>(width), false, false}};
    for (const Figure& f : figures) {
        std::vector<PointF> points;
        for (const GridPoint& p : f.points)
            points.push_back({p.acrossX ? linePosition(p.at.x, width) : std::round(p.at.x),
                              p.acrossY ? linePosition(p.at.y, width) : std::round(p.at.y)});
        stroke.path.startFigure();
        if (points.size() >= 2) stroke.path.addLines(points);
        if (f.closed) stroke.path.closeFigure();
    }
    return stroke;
}

}  // namespace motion::ui
