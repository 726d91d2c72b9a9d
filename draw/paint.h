// Brushes and pens: plain values, made per drawing call and read by the backend that draws.
#pragma once

#include "draw/geometry.h"
#include "draw/path.h"

#include <variant>
#include <vector>

namespace motion::ui {

struct ColourStop {
    float position;  // 0..1 along the gradient
    Argb colour;
};

struct SolidBrush {
    Argb colour;
};

// Colours run from `from` (position 0) to `to` (position 1) and repeat beyond both ends. A
// non-empty `stops` list (the preset blend, positions rising from 0 to 1) replaces the two colours.
struct LinearGradientBrush {
    PointF from;
    PointF to;
    Argb fromColour;
    Argb toColour;
    std::vector<ColourStop> stops;

    // Across a rectangle, left to right or top to bottom.
    static LinearGradientBrush across(const RectF& r, Argb first, Argb last, bool vertical) {
        return {{r.x, r.y}, vertical ? PointF{r.x, r.bottom()} : PointF{r.right(), r.y}, first, last, {}};
    }
};

// How far the centre colour has taken over at a fraction of the way from the boundary (0) to the
// centre point (1); points rise in position from 0 to 1.
struct BlendPoint {
    float position;
    float factor;
};

// Fills a path with colours that run from the surround colour at its boundary to the centre colour
// at the centre point, along the blend (linear when empty).
struct PathGradientBrush {
    Path path;
    PointF centre;
    Argb centreColour;
    Argb surroundColour;
    std::vector<BlendPoint> blend;
};

using Brush = std::variant<SolidBrush, LinearGradientBrush, PathGradientBrush>;

// Widths are in the units of the current world transform. Default ends are flat, default joins mitred.
struct Pen {
    Argb colour;
    float width = 1.0f;
    bool roundCaps = false;
    bool roundJoins = false;
    bool crisp = false;  // a hairline kept on whole device pixels (draw/pixel_grid.h)
};

}  // namespace motion::ui
