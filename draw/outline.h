// A path reduced to moves, straight lines and cubic Béziers with every transform applied: what a
// backend without arcs or cardinal splines draws. Arcs become Béziers of at most 90°, a cardinal
// spline the chain of Béziers whose tangents are tension/3 of the neighbours' chord.
#pragma once

#include "draw/path.h"

#include <span>
#include <vector>

namespace motion::ui {

struct Segment {
    enum class Kind { move, line, cubic, close };
    Kind kind;
    PointF p[3];  // move/line: p[0]; cubic: two control points and the end point
};

std::vector<Segment> outline(const Path& path);

// The Bézier chain of an open cardinal spline: the first point, then two control points and an end
// point per segment (3·(n − 1) + 1 points).
std::vector<PointF> cardinalBeziers(std::span<const PointF> points, float tension);

// Closed polygons approximating the outline, each Bézier flattened to within `tolerance`.
std::vector<std::vector<PointF>> polygons(const std::vector<Segment>& segments, float tolerance);

}  // namespace motion::ui
