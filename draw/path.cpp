#include "draw/path.h"

namespace motion::ui {

Path& Path::startFigure() {
    list.emplace_back(path_op::StartFigure{});
    return *this;
}

Path& Path::closeFigure() {
    list.emplace_back(path_op::CloseFigure{});
    return *this;
}

Path& Path::addLine(PointF a, PointF b) { return addLines({a, b}); }

Path& Path::addLines(std::span<const PointF> points) {
    if (points.size() >= 2) list.emplace_back(path_op::Lines{{points.begin(), points.end()}});
    return *this;
}

Path& Path::addArc(const RectF& box, float startAngle, float sweepAngle) {
    list.emplace_back(path_op::Arc{box, startAngle, sweepAngle});
    return *this;
}

Path& Path::addBezier(PointF p0, PointF c1, PointF c2, PointF p3) {
    list.emplace_back(path_op::Bezier{p0, c1, c2, p3});
    return *this;
}

Path& Path::addCardinalSpline(std::span<const PointF> points, float tension) {
    if (points.size() >= 2)
        list.emplace_back(path_op::CardinalSpline{{points.begin(), points.end()}, tension});
    return *this;
}

Path& Path::addEllipse(const RectF& box) {
    list.emplace_back(path_op::Ellipse{box});
    return *this;
}

Path& Path::addRectangle(const RectF& rect) {
    list.emplace_back(path_op::Rectangle{rect});
    return *this;
}

Path& Path::transform(const Matrix& matrix) {
    list.emplace_back(path_op::Transform{matrix});
    return *this;
}

bool Path::empty() const noexcept {
    for (const PathOp& op : list) {
        if (!std::holds_alternative<path_op::StartFigure>(op) &&
            !std::holds_alternative<path_op::CloseFigure>(op) &&
            !std::holds_alternative<path_op::Transform>(op))
            return false;
    }
    return true;
}

}  // namespace motion::ui
