// Small line icons (marks) drawn as stroked vector paths at any size and colour, so the editor needs
// no bitmap icons. Each mark is designed on a 24 × 24 grid whose centre (12, 12) lands on the
// caller's centre point.
#pragma once

#include "draw/graphics.h"

namespace motion::ui::glyphs {

enum class Mark {
    bars,
    plus,
    presets,
    bell,
    power,
    nodes,
    clock,
    levels,
    blend,
    tilt,
    chevron,
    columns,
    house,
    slope,
    corners,
    shelf,
    spike,
    drive,
    span,
    walls,
    sine,
    arch,
    waves,
    stairs,
    gauge,
    cancel,
    tray,
    steps,
    plateau,
};

// Strokes the mark in the square of edge `size` centred on `centre`, with a round-capped pen of
// width max(1.1, 1.65·size/24). A value outside the enumeration, or a centre or size that is not
// finite, draws nothing. Drawing failures stay in the graphics' status.
void paint(Graphics& graphics, Mark mark, PointF centre, float size, Argb colour);

}  // namespace motion::ui::glyphs
