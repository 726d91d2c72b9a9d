/*
 * Draws the pieces the editor's parts share and tells callers which parts a partial repaint
 * touches. The drawing functions don't test for culling themselves: a caller such as text() in
 * display.cpp passes lineInk's rectangle to shown and draws only on true. No state is kept between
 * calls.
 */
#include "editor/cells.h"

#include "editor/layout.h"

#include <algorithm>

namespace saturate {

using namespace motion::ui;

bool shown(const Scene& scene, const RectF& reach) noexcept {
    if (!scene.cull) return true;
    // The comparisons are strict, so rectangles that merely share an edge don't count; an empty
    // list shows nothing.
    for (const RectF& c : *scene.cull)
        if (reach.x < c.right() && c.x < reach.right() && reach.y < c.bottom() && c.y < reach.bottom())
            return true;
    return false;
}

RectF lineInk(const RectF& rect, float size) noexcept {
    // For y 100, height 26 and size 12 the middle is 113, giving rows 101 to 125; at size 20 the
    // rectangle's own edges limit it.
    const float top = std::max(rect.y, rect.y + rect.height / 2 - size);
    const float bottom = std::min(rect.bottom(), rect.y + rect.height / 2 + size);
    return {rect.x, top, rect.width, std::max(0.0f, bottom - top)};
}

void rectangle(Graphics& graphics, const RectF& rect, Argb colour) { graphics.fillRectangle(colour, rect); }

void fillCell(Graphics& graphics, const RectF& rect, Argb colour, bool art, bool active, bool focused,
              const bifrost::Transition& transition) {
    rectangle(graphics, rect, colour);
    if (art) bifrost::faceColour(graphics, rect, transition);
    // Focus wins over active when both are set.
    const Argb border = focused  ? palette::focusedBorder
                        : active ? palette::activeBorder
                                 : palette::idleBorder;
    graphics.drawRectangle(Pen{border, 1.0f, false, false, true},
                           {rect.x + 0.5f, rect.y + 0.5f, rect.width - 1.0f, rect.height - 1.0f});
}

bifrost::Transition steadyFace(float level, bool active, double phase) noexcept {
    bifrost::Transition t;
    t.progress = 1.0f;
    t.level = level;
    t.active = active;
    // The display's tabs scale the clock by the same 0.13, which keeps all these faces in step.
    t.phase = 0.13 * phase;
    return t;
}

void string(Graphics& graphics, const TypeFaces& faces, std::u16string_view text, const RectF& rect,
            float size, Argb colour, Align align, bool bold) {
    graphics.drawString(text, Font{faces.ui, size, bold}, rect, TextFormat{align, false}, colour);
}

void readout(Graphics& graphics, const TypeFaces& faces, std::u16string_view text, const RectF& rect,
             float size, Align align) {
    // The fallback goes through string, so it doesn't wrap.
    if (!faces.readout.valid()) {
        string(graphics, faces, text, rect, size, palette::primary, align, true);
        return;
    }
    graphics.drawString(text, Font{faces.readout, size, false}, rect, TextFormat{align, true},
                        palette::primary);
}

}  // namespace saturate
