// A path reduced to moves, straight lines and cubic Béziers with every transform applied: what a
// backend without arcs or cardinal splines draws. Arcs become Béziers of at most 90°, a cardinal
// spline the chain of Béziers whose tangents are tension/3 of the neighbours' chord.
#pragma once

#include "draw/path.h"

#include <vector>

namespace motion::ui {

struct Segment {
    enum class Kind { move, line, cubic, close };
    Kind kind;
    PointF p[3];  // move/line: p[0]; cubic: two control points and the end point
};

std::vector<Segment> outline(const Path& path);

// Closed polygons approximating the outline, each Bézier flattened to within `tolerance`.
std::vector<std::vector<PointF>> polygons(const std::vector<Segment>& segments, float tolerance);

}  // namespace motion::ui
