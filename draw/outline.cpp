#include "draw/outline.h"

#include <algorithm>
#include <cmath>

namespace motion::ui {
namespace {

constexpr double degree = 3.14159265358979323846 / 180.0;

// Builds segments with GDI+-like figure rules, in untransformed coordinates; a Transform op maps
// everything emitted so far.
class Builder {
public:
    std::vector<Segment> segments;

    void begin(PointF p) {
        if (open && !segments.empty() && current == p) return;
        if (open) {
            segments.push_back({Segment::Kind::line, {p}});
        } else {
            segments.push_back({Segment::Kind::move, {p}});
            open = true;
        }
        current = p;
    }
    void line(PointF p) {
        segments.push_back({Segment::Kind::line, {p}});
        current = p;
    }
    void cubic(PointF c1, PointF c2, PointF p) {
        segments.push_back({Segment::Kind::cubic, {c1, c2, p}});
        current = p;
    }
    void close() {
        if (open) segments.push_back({Segment::Kind::close, {}});
        open = false;
    }
    void endFigure() { open = false; }
    void map(const Matrix& m) {
        for (Segment& s : segments)
            for (PointF& p : s.p) p = m.apply(p);
        current = m.apply(current);
    }

private:
    PointF current{};
    bool open = false;
};

// The point of an ellipse in the direction `angle` (degrees) from its centre, and its parameter.
double parameterAt(const RectF& box, double angle) {
    const double a = box.width / 2.0, b = box.height / 2.0;
    const double t = angle * degree;
    if (a <= 0.0 || b <= 0.0) return t;
    // Keep the turn count: atan2 gives the principal value, shifted to the angle's revolution.
    const double p = std::atan2(a * std::sin(t), b * std::cos(t));
    return p + 2.0 * 3.14159265358979323846 * std::round((t - p) / (2.0 * 3.14159265358979323846));
}

PointF ellipsePoint(const RectF& box, double t) {
    const double a = box.width / 2.0, b = box.height / 2.0;
    return {static_cast<float>(box.x + a + a * std::cos(t)), static_cast<float>(box.y + b + b * std::sin(t))};
}

void arc(Builder& out, const RectF& box, float start, float sweep) {
    sweep = std::clamp(sweep, -360.0f, 360.0f);
    const double t0 = parameterAt(box, start);
    const double t1 =
        std::abs(sweep) >= 360.0f ? t0 + sweep * degree : parameterAt(box, double(start) + sweep);
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(t1 - t0) / (90.0 * degree) - 1e-9)));
    const double a = box.width / 2.0, b = box.height / 2.0;
    out.begin(ellipsePoint(box, t0));
    for (int i = 0; i < pieces; ++i) {
        const double u0 = t0 + (t1 - t0) * i / pieces, u1 = t0 + (t1 - t0) * (i + 1) / pieces;
        const double k = 4.0 / 3.0 * std::tan((u1 - u0) / 4.0);
        const PointF p0 = ellipsePoint(box, u0), p3 = ellipsePoint(box, u1);
        const PointF c1{static_cast<float>(p0.x - k * a * std::sin(u0)),
                        static_cast<float>(p0.y + k * b * std::cos(u0))};
        const PointF c2{static_cast<float>(p3.x + k * a * std::sin(u1)),
                        static_cast<float>(p3.y - k * b * std::cos(u1))};
        out.cubic(c1, c2, p3);
    }
}

void spline(Builder& out, const std::vector<PointF>& p, float tension) {
    const std::vector<PointF> chain = cardinalBeziers(p, tension);
    out.begin(chain[0]);
    for (std::size_t i = 1; i + 2 < chain.size(); i += 3) out.cubic(chain[i], chain[i + 1], chain[i + 2]);
}

}  // namespace

std::vector<PointF> cardinalBeziers(std::span<const PointF> p, float tension) {
    const std::size_t n = p.size();
    std::vector<PointF> chain;
    if (n == 0) return chain;
    chain.reserve(3 * n - 2);
    chain.push_back(p[0]);
    const float k = tension / 3.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const PointF before = p[i == 0 ? 0 : i - 1], after = p[std::min(i + 2, n - 1)];
        chain.push_back({p[i].x + k * (p[i + 1].x - before.x), p[i].y + k * (p[i + 1].y - before.y)});
        chain.push_back({p[i + 1].x - k * (after.x - p[i].x), p[i + 1].y - k * (after.y - p[i].y)});
        chain.push_back(p[i + 1]);
    }
    return chain;
}

std::vector<Segment> outline(const Path& path) {
    Builder out;
    for (const PathOp& op : path.ops()) {
        if (std::holds_alternative<path_op::StartFigure>(op)) {
            out.endFigure();
        } else if (std::holds_alternative<path_op::CloseFigure>(op)) {
            out.close();
        } else if (const auto* lines = std::get_if<path_op::Lines>(&op)) {
            out.begin(lines->points.front());
            for (std::size_t i = 1; i < lines->points.size(); ++i) out.line(lines->points[i]);
        } else if (const auto* a = std::get_if<path_op::Arc>(&op)) {
            arc(out, a->box, a->startAngle, a->sweepAngle);
        } else if (const auto* bz = std::get_if<path_op::Bezier>(&op)) {
            out.begin(bz->p0);
            out.cubic(bz->c1, bz->c2, bz->p3);
        } else if (const auto* s = std::get_if<path_op::CardinalSpline>(&op)) {
            spline(out, s->points, s->tension);
        } else if (const auto* e = std::get_if<path_op::Ellipse>(&op)) {
            out.endFigure();
            arc(out, e->box, 0.0f, 360.0f);
            out.close();
        } else if (const auto* r = std::get_if<path_op::Rectangle>(&op)) {
            const RectF& b = r->rect;
            out.endFigure();
            out.begin({b.x, b.y});
            out.line({b.right(), b.y});
            out.line({b.right(), b.bottom()});
            out.line({b.x, b.bottom()});
            out.close();
        } else if (const auto* t = std::get_if<path_op::Transform>(&op)) {
            out.map(t->matrix);
        }
    }
    return std::move(out.segments);
}

std::vector<std::vector<PointF>> polygons(const std::vector<Segment>& segments, float tolerance) {
    std::vector<std::vector<PointF>> result;
    PointF current{};
    for (const Segment& s : segments) {
        switch (s.kind) {
        case Segment::Kind::move:
            result.push_back({s.p[0]});
            current = s.p[0];
            break;
        case Segment::Kind::line:
            if (result.empty()) result.push_back({current});
            result.back().push_back(s.p[0]);
            current = s.p[0];
            break;
        case Segment::Kind::cubic: {
            if (result.empty()) result.push_back({current});
            const PointF p0 = current, c1 = s.p[0], c2 = s.p[1], p3 = s.p[2];
            const float span = std::hypot(c1.x - p0.x, c1.y - p0.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
                               std::hypot(p3.x - c2.x, p3.y - c2.y);
            const int steps =
                std::clamp(static_cast<int>(std::ceil(std::sqrt(span / std::max(tolerance, 1e-3f)))), 1, 64);
            for (int i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps), u = 1.0f - t;
                const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                result.back().push_back(
                    {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
            }
            current = p3;
            break;
        }
        case Segment::Kind::close:
            if (!result.empty()) current = result.back().front();
            break;
        }
    }
    std::erase_if(result, [](const std::vector<PointF>& poly) { return poly.size() < 3; });
    return result;
}

}  // namespace motion::ui
