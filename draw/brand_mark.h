// The product's mark for the editor header: an emblem of two interlocking curved shapes filled with
// a warm-to-violet gradient, then the name VANTORIX in light single-stroke capitals. Designed in a
// space 532 units wide (emblem x 7..92, y 8..94; capitals x 115..517, y 29..73).
#pragma once

#include "draw/graphics.h"

namespace motion::ui {

// Draws the mark with its design origin at (x, y) of the current coordinates and its design width
// mapped to `width`; the caller's transform and clip are left as they were. Returns the graphics'
// status after drawing (drawing failures stay there and do not stop the drawing).
Status vantorixMark(Graphics& graphics, float x, float y, float width);

}  // namespace motion::ui
