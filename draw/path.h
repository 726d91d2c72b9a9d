// A vector path kept as the calls that built it, so each backend can draw them natively and a
// recording keeps them as written. Figure rules: a line, polyline, arc, Bézier or spline continues
// the open figure (joined to it by a straight segment when it starts elsewhere); an ellipse or a
// rectangle is a closed figure of its own. Angles are degrees, clockwise from the positive x axis
// (y points down); an arc's angle is the direction from the ellipse's centre.
#pragma once

#include "draw/geometry.h"

#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

namespace motion::ui {

enum class FillMode { alternate, winding };

namespace path_op {
struct StartFigure {};
struct CloseFigure {};
struct Lines {
    std::vector<PointF> points;  // two or more
};
struct Arc {
    RectF box;
    float startAngle;
    float sweepAngle;
};
struct Bezier {
    PointF p0, c1, c2, p3;
};
struct CardinalSpline {
    std::vector<PointF> points;  // two or more; open curve through every point
    float tension;
};
struct Ellipse {
    RectF box;
};
struct Rectangle {
    RectF rect;
};
struct Transform {
    Matrix matrix;  // applies to everything added before it
};
}  // namespace path_op

using PathOp =
    std::variant<path_op::StartFigure, path_op::CloseFigure, path_op::Lines, path_op::Arc, path_op::Bezier,
                 path_op::CardinalSpline, path_op::Ellipse, path_op::Rectangle, path_op::Transform>;

class Path {
public:
    explicit Path(FillMode mode = FillMode::alternate) : fill(mode) {}

    Path& startFigure();
    Path& closeFigure();
    Path& addLine(PointF a, PointF b);
    Path& addLines(std::span<const PointF> points);
    Path& addLines(std::initializer_list<PointF> points) {
        return addLines(std::span(points.begin(), points.size()));
    }
    Path& addArc(const RectF& box, float startAngle, float sweepAngle);
    Path& addBezier(PointF p0, PointF c1, PointF c2, PointF p3);
    Path& addCardinalSpline(std::span<const PointF> points, float tension);
    Path& addEllipse(const RectF& box);
    Path& addRectangle(const RectF& rect);
    Path& transform(const Matrix& matrix);

    FillMode fillMode() const noexcept { return fill; }
    void setFillMode(FillMode mode) noexcept { fill = mode; }
    const std::vector<PathOp>& ops() const noexcept { return list; }
    bool empty() const noexcept;  // nothing that draws

private:
    std::vector<PathOp> list;
    FillMode fill;
};

}  // namespace motion::ui
