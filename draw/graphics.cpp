#include "draw/graphics.h"

namespace motion::ui {

void Graphics::drawBars(std::span<const Bar> bars, float width) {
    for (const Bar& bar : bars) drawLine(Pen{bar.colour, width}, {bar.x, bar.top}, {bar.x, bar.bottom});
}

void Graphics::drawTrace(const Pen& pen, std::span<const PointF> points) { drawLines(pen, points); }

}  // namespace motion::ui
