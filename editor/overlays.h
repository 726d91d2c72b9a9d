// The overlays drawn last in a frame, at most one of them: the preset browser with its pages and
// actions, the value popup of a dial (its menu or the typed entry), and the help card of the control
// under a resting pointer.
#pragma once

#include "draw/geometry.h"
#include "editor/cells.h"

namespace saturate {

void paintPresets(Scene& scene);
void paintMenu(Scene& scene);
// Draws the card only when the pointer has rested 500 ms on a control that has help and is on screen,
// and no popup, drag or resize is running.
void paintHelp(Scene& scene);

// Top-left corner of the 365 x 70 help card of a control: above it when there is room under the
// header, else below it, always inside the frame.
motion::ui::PointF helpCardOrigin(Control id) noexcept;

}  // namespace saturate
