// Paths are built natively from the calls that made them (GDI+ has the same figure rules), so
// arcs, splines and ellipses are GDI+'s own curves.
#include "draw/gdiplus/objects.h"

#include "draw/outline.h"

#include <climits>
#include <new>
#include <vector>

namespace motion::ui::gdiplus {
namespace {

// Copies the points one by one, in order, because the GDI+ calls want one contiguous array of
// their own point type. The result belongs to the caller and must outlive the call that receives
// its data pointer.
std::vector<Gdiplus::PointF> nativePoints(const std::vector<PointF>& points) {
    std::vector<Gdiplus::PointF> out;
    out.reserve(points.size());
    for (const PointF p : points) out.emplace_back(p.x, p.y);
    return out;
}

// An empty list passes, so this says nothing about there being enough points; one NaN or infinite
// coordinate fails the whole list.
bool allFinite(const std::vector<PointF>& points) noexcept {
    for (const PointF p : points)
        if (!finite(p)) return false;
    return true;
}

// Adds one call to the GDI+ path.
struct Adder {
    // Borrowed: makePath owns the path and keeps it alive while the operations are visited.
    Gdiplus::GpPath* path;

    Status operator()(const path_op::StartFigure&) const { return toStatus(gp::GdipStartPathFigure(path)); }
    Status operator()(const path_op::CloseFigure&) const { return toStatus(gp::GdipClosePathFigure(path)); }
    Status operator()(const path_op::Lines& op) const {
        // The size is checked here because the count is cast to INT for GDI+ below.
        if (!allFinite(op.points) || op.points.size() > INT_MAX) return Status::invalidParameter;
        const std::vector<Gdiplus::PointF> points = nativePoints(op.points);
        return toStatus(gp::GdipAddPathLine2(path, points.data(), static_cast<INT>(points.size())));
    }
    Status operator()(const path_op::Arc& op) const {
        if (!finite(op.box) || !finite(op.startAngle) || !finite(op.sweepAngle))
            return Status::invalidParameter;
        const RectF& b = op.box;
        return toStatus(gp::GdipAddPathArc(path, b.x, b.y, b.width, b.height, op.startAngle, op.sweepAngle));
    }
    Status operator()(const path_op::Bezier& op) const {
        if (!finite(op.p0) || !finite(op.c1) || !finite(op.c2) || !finite(op.p3))
            return Status::invalidParameter;
        return toStatus(gp::GdipAddPathBezier(path, op.p0.x, op.p0.y, op.c1.x, op.c1.y, op.c2.x, op.c2.y,
                                              op.p3.x, op.p3.y));
    }
    Status operator()(const path_op::CardinalSpline& op) const {
        if (!allFinite(op.points) || !finite(op.tension) || op.points.size() > INT_MAX)
            return Status::invalidParameter;
        // Added as its Bézier chain rather than with AddCurve, so every backend draws the same
        // curve for a given tension.
        const std::vector<Gdiplus::PointF> points = nativePoints(cardinalBeziers(op.points, op.tension));
        // GDI+ takes a chain of Béziers as one start point plus three points for each curve, so 4
        // points make one curve and 7 make two that share the middle end point.
        return toStatus(gp::GdipAddPathBeziers(path, points.data(), static_cast<INT>(points.size())));
    }
    Status operator()(const path_op::Ellipse& op) const {
        if (!finite(op.box)) return Status::invalidParameter;
        return toStatus(gp::GdipAddPathEllipse(path, op.box.x, op.box.y, op.box.width, op.box.height));
    }
    Status operator()(const path_op::Rectangle& op) const {
        if (!finite(op.rect)) return Status::invalidParameter;
        return toStatus(gp::GdipAddPathRectangle(path, op.rect.x, op.rect.y, op.rect.width, op.rect.height));
    }
    // Transforms the points the path holds at this moment, so the place of this operation in the
    // list matters. With lines, transform, lines, only the first lines are moved; the later ones
    // go in as given.
    Status operator()(const path_op::Transform& op) const {
        const Matrix& m = op.matrix;
        if (!finite(m.m11) || !finite(m.m12) || !finite(m.m21) || !finite(m.m22) || !finite(m.dx) ||
            !finite(m.dy))
            return Status::invalidParameter;
        Gdiplus::GpMatrix* raw = nullptr;
        const Gdiplus::Status created = gp::GdipCreateMatrix2(m.m11, m.m12, m.m21, m.m22, m.dx, m.dy, &raw);
        // Takes ownership before the status is looked at, so every return below releases the
        // matrix. It is needed only until the path's points have been transformed.
        const OwnedMatrix matrix(raw);
        if (created != Gdiplus::Ok) return toStatus(created);
        return toStatus(gp::GdipTransformPath(path, matrix.get()));
    }
};

// A solid fill is a kind of GDI+ brush, so the general brush handle can own it and release it.
Made<OwnedBrush> solid(Argb colour) {
    Gdiplus::GpSolidFill* raw = nullptr;
    const Gdiplus::Status s = gp::GdipCreateSolidFill(colour, &raw);
    return {OwnedBrush(raw), toStatus(s)};
}

// A preset blend runs from position 0 to 1 without stepping back.
bool validStops(const std::vector<ColourStop>& stops) noexcept {
    // The ends are compared exactly because GDI+ wants a preset blend to start at 0 and finish at
    // 1. Checking the size first keeps front and back off an empty list.
    if (stops.size() < 2 || stops.front().position != 0.0f || stops.back().position != 1.0f) return false;
    // Equal neighbours are allowed and give a hard colour edge: 0, 0.5, 0.5, 1 passes, while 0,
    // 0.6, 0.4, 1 fails at the third stop. Writing the test as a negated >= also refuses NaN,
    // which compares false with everything.
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (!(stops[i].position >= stops[i - 1].position)) return false;
    return true;
}

Made<OwnedBrush> linear(const LinearGradientBrush& b) {
    // Two equal points give no direction (GDI+ would call it out of memory).
    if (!finite(b.from) || !finite(b.to) || b.from == b.to) return {nullptr, Status::invalidParameter};
    // No stops at all is valid and means a plain blend between the two end colours.
    if (!b.stops.empty() && (!validStops(b.stops) || b.stops.size() > INT_MAX))
        return {nullptr, Status::invalidParameter};
    const Gdiplus::PointF from = native(b.from);
    const Gdiplus::PointF to = native(b.to);
    Gdiplus::GpLineGradient* raw = nullptr;
    // The tile mode repeats the gradient beyond its two points: running from x = 0 to x = 100, it
    // gives x = 150 the colour of x = 50.
    const Gdiplus::Status created =
        gp::GdipCreateLineBrush(&from, &to, b.fromColour, b.toColour, Gdiplus::WrapModeTile, &raw);
    OwnedBrush brush(raw);
    if (created != Gdiplus::Ok) return {nullptr, toStatus(created)};
    if (!b.stops.empty()) {
        std::vector<Gdiplus::ARGB> colours;
        std::vector<Gdiplus::REAL> positions;
        colours.reserve(b.stops.size());
        positions.reserve(b.stops.size());
        for (const ColourStop& stop : b.stops) {
            colours.push_back(stop.colour);
            positions.push_back(stop.position);
        }
        // The preset colours take the place of the two end colours given at creation. Both arrays
        // are filled from the same stops, so one count serves for the two.
        const Gdiplus::Status blended = gp::GdipSetLinePresetBlend(raw, colours.data(), positions.data(),
                                                                   static_cast<INT>(colours.size()));
        if (blended != Gdiplus::Ok) return {nullptr, toStatus(blended)};
    }
    return {std::move(brush), Status::ok};
}

Made<OwnedBrush> radial(const PathGradientBrush& b) {
    if (!finite(b.centre) || b.path.empty() || b.blend.size() > INT_MAX)
        return {nullptr, Status::invalidParameter};
    // Only finiteness is tested here; whether the order and range of the positions are acceptable
    // is left to GDI+, whose refusal comes back through the status below.
    for (const BlendPoint& point : b.blend)
        if (!finite(point.position) || !finite(point.factor)) return {nullptr, Status::invalidParameter};
    // The outline goes through makePath like any other path, so a bad operation in it stops the
    // brush with that operation's status. It is released on return, while the brush lives on.
    Made<OwnedPath> outline = makePath(b.path);
    if (outline.status != Status::ok) return {nullptr, outline.status};
    Gdiplus::GpPathGradient* raw = nullptr;
    const Gdiplus::Status created = gp::GdipCreatePathGradientFromPath(outline.object.get(), &raw);
    OwnedBrush brush(raw);
    if (created != Gdiplus::Ok) return {nullptr, toStatus(created)};
    const Gdiplus::PointF centre = native(b.centre);
    Gdiplus::ARGB surround = b.surroundColour;
    // GDI+ takes the count by pointer and may write to it, so it has to be a variable. A single
    // colour applies to the whole boundary.
    INT surroundCount = 1;
    // From here each setter runs only if those before it succeeded, so s ends up holding the first
    // failure.
    Gdiplus::Status s = gp::GdipSetPathGradientCenterPoint(raw, &centre);
    if (s == Gdiplus::Ok) s = gp::GdipSetPathGradientCenterColor(raw, b.centreColour);
    if (s == Gdiplus::Ok) s = gp::GdipSetPathGradientSurroundColorsWithCount(raw, &surround, &surroundCount);
    if (s == Gdiplus::Ok && !b.blend.empty()) {
        std::vector<Gdiplus::REAL> factors;
        std::vector<Gdiplus::REAL> positions;
        factors.reserve(b.blend.size());
        positions.reserve(b.blend.size());
        for (const BlendPoint& point : b.blend) {
            // In a path gradient, position 0 is the boundary and 1 the centre; a factor is the
            // share of the centre colour at that position.
            factors.push_back(point.factor);
            positions.push_back(point.position);
        }
        s = gp::GdipSetPathGradientBlend(raw, factors.data(), positions.data(),
                                         static_cast<INT>(factors.size()));
    }
    if (s != Gdiplus::Ok) return {nullptr, toStatus(s)};
    return {std::move(brush), Status::ok};
}

}  // namespace

Made<OwnedPath> makePath(const Path& path) {
    const Gdiplus::FillMode mode =
        path.fillMode() == FillMode::winding ? Gdiplus::FillModeWinding : Gdiplus::FillModeAlternate;
    Gdiplus::GpPath* raw = nullptr;
    const Gdiplus::Status created = gp::GdipCreatePath(mode, &raw);
    OwnedPath built(raw);
    if (created != Gdiplus::Ok) return {nullptr, toStatus(created)};
    const Adder add{raw};
    for (const PathOp& op : path.ops()) {
        // Operations are added in the order they were recorded, since each continues the figure
        // left by the one before. The first failure gives up the whole path, and the handle frees
        // what was built, so no caller sees half a path.
        const Status s = std::visit(add, op);
        if (s != Status::ok) return {nullptr, s};
    }
    return {std::move(built), Status::ok};
}

Made<OwnedBrush> makeBrush(const Brush& brush) {
    // One overload for each kind of brush: a new alternative in Brush will not compile until it
    // has one here.
    struct Maker {
        Made<OwnedBrush> operator()(const SolidBrush& b) const { return solid(b.colour); }
        Made<OwnedBrush> operator()(const LinearGradientBrush& b) const { return linear(b); }
        Made<OwnedBrush> operator()(const PathGradientBrush& b) const { return radial(b); }
    };
    return std::visit(Maker{}, brush);
}

Made<OwnedPen> makePen(const Pen& pen) {
    // A width of zero is let through; only negative, NaN and infinite widths are refused.
    if (!finite(pen.width) || pen.width < 0.0f) return {nullptr, Status::invalidParameter};
    Gdiplus::GpPen* raw = nullptr;
    // The width is in world units, so it scales with the drawing: a width of 2 under a scale of 3
    // covers 6 device units.
    const Gdiplus::Status created = gp::GdipCreatePen1(pen.colour, pen.width, Gdiplus::UnitWorld, &raw);
    OwnedPen built(raw);
    if (created != Gdiplus::Ok) return {nullptr, toStatus(created)};
    Gdiplus::Status s = Gdiplus::Ok;
    // Without these flags the pen keeps GDI+'s defaults, flat caps and mitred joins.
    if (pen.roundCaps) {
        s = gp::GdipSetPenStartCap(raw, Gdiplus::LineCapRound);
        if (s == Gdiplus::Ok) s = gp::GdipSetPenEndCap(raw, Gdiplus::LineCapRound);
    }
    if (s == Gdiplus::Ok && pen.roundJoins) s = gp::GdipSetPenLineJoin(raw, Gdiplus::LineJoinRound);
    if (s != Gdiplus::Ok) return {nullptr, toStatus(s)};
    return {std::move(built), Status::ok};
}

}  // namespace motion::ui::gdiplus
