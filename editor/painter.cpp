/*
 * Composes the editor's frame from a state and a model it only reads. Each entry point gathers its
 * arguments into a Scene, scales the graphics from base units to the window, then paints the
 * backdrop, the layer over it, or both in that order. The part painters take what they need from
 * the Scene and draw in base coordinates, and the order of their calls is the stacking order, with
 * the overlay last. In the upper layer, parts test themselves against the scene's cull list, so a
 * partial repaint can leave them out. The scale stays on the graphics after an entry point
 * returns.
 */
#include "editor/painter.h"

#include "draw/assets/assets.h"
#include "draw/brand_mark.h"
#include "draw/face_art.h"
#include "draw/glyphs.h"
#include "editor/cells.h"
#include "editor/display.h"
#include "editor/frame_state.h"
#include "editor/knobs.h"
#include "editor/layout.h"
#include "editor/overlays.h"

#include <algorithm>
#include <cstdio>

namespace saturate {

using namespace motion::ui;
using glyphs::Mark;

namespace {

constexpr float panelScale = 0.82f;

// Both tests matter: a control that holds the focus shows no mark while the window itself lacks
// it.
bool focusShown(const EditorState& state, Control id) { return state.focus == id && state.windowFocused; }

// The one-unit dividers, on whole device pixels at every size.
constexpr Pen divider{palette::divider, 1.0f, false, false, true};

void text(Scene& scene, std::u16string_view s, RectF rect, float size, Argb colour, Align align, bool bold) {
    string(scene.graphics, scene.faces, s, rect, size, colour, align, bold);
}

// An ASCII format with one integer, then the multiplication sign, in a buffer of N units.
template <std::size_t N>
TextBuffer<N> timesText(const char* format, int factor) {
    TextBuffer<N> out;
    char ascii[N];
    const int written = std::snprintf(ascii, N, format, factor);
    // snprintf returns the length without the terminator, and the sign takes one unit more. "VESK
    // DSP  /  8" gives 14, so the sign goes to index 14 and the length is 15. With N = 8 a result
    // of 7 is refused, and the buffer is returned as it was constructed.
    if (written < 0 || static_cast<std::size_t>(written) + 1 >= N) return out;
    // The cast through unsigned char keeps a plain char from being sign-extended when it widens to
    // a 16-bit unit.
    for (int i = 0; i < written; ++i)
        out.units[static_cast<std::size_t>(i)] = static_cast<unsigned char>(ascii[i]);
    out.units[static_cast<std::size_t>(written)] = u'\u00D7';
    out.length = written + 1;
    return out;
}

void logo(Scene& scene, const Bitmap& picture) {
    Graphics& g = scene.graphics;
    // Without a decoded picture the name is written, and the return keeps the divisions by width
    // and height below to pictures that have both.
    if (picture.empty()) {
        text(scene, u"VESKaudio", {18, 0, 135, 50}, 15, palette::primary, Align::near, false);
        return;
    }
    const GraphicsState saved = g.save();
    g.setInterpolation(Interpolation::highQualityBicubic);
    const float w = static_cast<float>(picture.width()), h = static_cast<float>(picture.height());
    // The smaller ratio fits the picture into 109 x 29 units with its proportions kept. A 400 x
    // 100 picture gets min(0.29, 0.2725), so it is drawn 109 x 27.25, centred on y = 25.5.
    const float s = std::min(29.0f / h, 109.0f / w);
    // Mirrored wrapping gives the bicubic filter picture pixels to read beyond the edges, so the
    // border does not blend with transparency.
    g.drawImage(picture.image(), {18, 25.5f - s * h / 2, s * w, s * h}, {0, 0, w, h}, ImageWrap::tileFlipXY);
    g.restore(saved);
}

// Painted only with the backdrop, which has no cull list, hence no shown() tests. FrameRepaint
// keeps the backdrop until its key changes, so whatever can alter the look of the header must also
// be in backdropKey, or a stale header stays on screen.
void header(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    vantorixMark(g, 133, 11.8f, 143);

    const bool menu = state.colourMenu;
    // The face is either 0 or 1 with no fade, unlike the strip buttons: a fade would need the kept
    // backdrop repainted on every tick.
    fillCell(g, bounds(colour), palette::background, true, menu, focusShown(state, control(colour)),
             steadyFace(menu || state.hover == colour ? 1.0f : 0.0f, menu, scene.phase));
    text(scene, u"Colour", {290, 0, 53, 51}, 10, palette::secondary, Align::near, true);
    text(scene, styles[static_cast<std::size_t>(style(scene.values[colour]))], {341, 0, 95, 51}, 13,
         palette::primary, Align::near, true);
    glyphs::paint(g, Mark::chevron, {455, 25.5f}, 12, palette::secondary);

    const bool open = state.presetsOpen;
    fillCell(g, bounds(presetsButton), palette::background, true, open, focusShown(state, presetsButton),
             steadyFace(open || state.hover == presetsButton ? 1.0f : 0.0f, open, scene.phase));
    glyphs::paint(g, Mark::presets, {496, 25.5f}, 14, palette::secondary);
    text(scene, scene.title, {505, 10, 110, 31}, 11, palette::primary, Align::near, true);
    glyphs::paint(g, Mark::chevron, {625, 25.5f}, 12, palette::secondary);
}

void knobRow(Scene& scene) {
    Graphics& g = scene.graphics;
    // Tested together with its dividers, because a line on the area's edge can reach outside the
    // area.
    if (!shown(scene, withDividers(knobRowArea))) return;
    // The fill covers the whole row even when just one knob is drawn again. The knobs skipped
    // below lie outside the cull rectangles, whose pixels are the only ones the caller takes.
    rectangle(g, knobRowArea, palette::background);
    g.drawLine(divider, {knobRowArea.x, knobRowArea.y}, {knobRowArea.right(), knobRowArea.y});
    for (int column = 0; column < 3; ++column) {
        const float x = segment(knobRowArea, 3, column).x;
        if (column > 0) g.drawLine(divider, {x, knobRowArea.y}, {x, knobRowArea.bottom()});
        // The middle knob follows the selected scope, so switching the scope changes which
        // parameter is drawn here.
        const Param p = column == 0 ? drive : column == 1 ? mixParam(scene.state.scope) : output;
        if (shown(scene, knobInk(p))) knob(scene, p);
    }
}

void scopeCells(Scene& scene) {
    for (int i = 0; i < 4; ++i) {
        const RectF cell = scopeSegment(i);
        if (!shown(scene, cell)) continue;
        const bool selected = i == scene.state.scope;
        // The four cells are one control for the focus, so the mark goes to the selected cell
        // alone.
        fillCell(scene.graphics, cell, palette::background, true, selected,
                 selected && focusShown(scene.state, scopeSelector),
                 steadyFace(selected ? 1.0f : 0.0f, selected, scene.phase));
        text(scene, scopeLabels[static_cast<std::size_t>(i)], cell, 10, palette::primary, Align::centre,
             true);
    }
}

// Must draw through the graphics of the scene it is given: advancedPanel calls it with the one
// that the panel's effect passes in.
void panelContents(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    rectangle(g, advancedPanelArea, palette::background);
    for (const int column : {1, 2}) {
        const float x = segment(advancedPanelArea, 3, column).x;
        g.drawLine(divider, {x, advancedPanelArea.y}, {x, advancedPanelArea.bottom()});
    }
    for (const Param p : {tone, lowGuard})
        if (shown(scene, knobInk(p))) knob(scene, p);

    // Switches are stored as numbers, and 0.5 and above counts as on, the same threshold that
    // Pointer uses to flip this one.
    const bool on = scene.values[compensate] >= 0.5;
    fillCell(g, bounds(compensate), palette::background, true, on, focusShown(state, control(compensate)),
             steadyFace(on ? 1.0f : 0.0f, on, scene.phase));
    text(scene, on ? u"Compensate: On" : u"Compensate: Off", bounds(compensate), 11, palette::primary,
         Align::centre, true);

    text(scene, u"OVERSAMPLING", {432, 234, 216, 11}, 8, palette::secondary, Align::centre, true);
    const int quality = qualityIndex(scene.values[oversampling]);
    for (int i = 0; i < 4; ++i) {
        const RectF cell = oversamplingSegment(i);
        const bool selected = i == quality;
        fillCell(g, cell, palette::background, true, selected,
                 selected && focusShown(state, control(oversampling)),
                 steadyFace(selected ? 1.0f : 0.0f, selected, scene.phase));
        // The labels are powers of two: cells 0 to 3 read 1, 2, 4 and 8 times. The temporary
        // buffer lives until the end of the whole call, so the view into it stays valid while the
        // text is drawn.
        text(scene, timesText<8>("%d", 1 << i).view(), cell, 11, palette::primary, Align::centre, true);
    }
}

// The panel is revealed while opening, consumed while closing, and absent once closed.
void advancedPanel(Scene& scene, double openness) {
    const EditorState& state = scene.state;
    // Progress of the latest opening or closing, 1 once it is over. On closing, state.advanced is
    // already false, and only f < 1 keeps the panel drawn until the effect ends.
    const double f = timeFraction(state.advancedTime, scene.now, toggleSpan, state.animate);
    if ((!state.advanced && !(f < 1.0)) || !shown(scene, advancedPanelArea)) return;
    Graphics& g = scene.graphics;
    const GraphicsState saved = g.save();
    g.clip(advancedPanelArea);
    bifrost::drawBifrostConsumption(
        bifrost::CrownCanvas{g}, advancedPanelArea, static_cast<float>(f), static_cast<float>(openness),
        !state.advanced, f < 1.0, state.advancedTime, panelScale, [&scene](Graphics& inner) {
            // The same scene with another graphics. The fields are given by position, so a field
            // added to Scene has to be added here and in sceneOf, in the same order.
            Scene panel{inner,     scene.faces, scene.state,   scene.values,  scene.meter, scene.title,
                        scene.now, scene.phase, scene.canUndo, scene.canRedo, scene.cull};
            panelContents(panel);
        });
    // The clip ends before the divider is drawn again, because part of that line can lie below the
    // panel.
    g.restore(saved);
    // The knob row's top divider lies on the panel's lower edge; drawn again so the panel's fill
    // does not cover the half of it that falls inside the panel when the divider is two pixels.
    g.drawLine(divider, {knobRowArea.x, knobRowArea.y}, {knobRowArea.right(), knobRowArea.y});
}

void statusStrip(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    if (!shown(scene, withTopDivider(statusStripArea))) return;
    rectangle(g, statusStripArea, palette::background);
    g.drawLine(divider, {statusStripArea.x, statusStripArea.y}, {statusStripArea.right(), statusStripArea.y});
    // While bypassed, the word replaces the oversampling factor. Otherwise an index of 2 gives 1
    // << 2 and the strip reads 4 times.
    const TextBuffer<36> status =
        scene.values[bypass] >= 0.5
            ? fixedText<36>(u"VESK DSP  /  BYPASSED")
            : timesText<36>("VESK DSP  /  %d", 1 << qualityIndex(scene.values[oversampling]));
    text(scene, status.view(), {17, 402, 140, 40}, 10, palette::secondary, Align::near, true);
    // The note is shown by its age, so a text still held in the state disappears once noteSpan has
    // passed.
    if (!state.note.empty() && within(state.noteTime, scene.now, noteSpan))
        text(scene, state.note, {140, 402, 331, 40}, 11, palette::primary, Align::centre, false);
}

// `start` is the tick of the button's last switch. Zero stands for none, and the fade then runs
// from the latest hover change instead.
void stripButton(Scene& scene, Control id, bool on, std::uint64_t start) {
    const EditorState& state = scene.state;
    const std::uint64_t base = start != 0 ? start : state.hoverTime;
    const double e = smoothstep(timeFraction(base, scene.now, toggleSpan, state.animate));
    bifrost::Transition face =
        steadyFace(on || state.hover == id ? static_cast<float>(e) : 0.0f, on, scene.phase);
    // The progress is set even where the lit amount above is 0, as for a button just switched off,
    // so the face still carries how far the change has come. `since` keeps the raw start, zero
    // included, not the hover time.
    face.progress = static_cast<float>(e);
    face.since = start;
    fillCell(scene.graphics, bounds(id), palette::background, true, on, focusShown(state, id), face);
}

void stripButtons(Scene& scene) {
    const EditorState& state = scene.state;
    if (shown(scene, bounds(advancedButton))) {
        stripButton(scene, advancedButton, state.advanced, state.advancedTime);
        text(scene, u"Advanced", bounds(advancedButton), 11, palette::primary, Align::centre, true);
    }
    if (shown(scene, bounds(bypass))) {
        stripButton(scene, control(bypass), scene.values[bypass] >= 0.5, state.powerTime);
        glyphs::paint(scene.graphics, Mark::power, {599.5f, 423}, 16, palette::primary);
    }
}

void resizeGrip(Graphics& g) {
    const Pen pen{palette::grip, 1.0f};
    // Each step of k moves one end right along the bottom edge and the other down the right edge,
    // so the strokes shorten towards the corner.
    for (const float k : {0.0f, 4.0f, 8.0f})
        g.drawLine(pen, {gripLines.x + k, gripLines.bottom()}, {gripLines.right(), gripLines.y + k});
}

void voicingMenu(Scene& scene) {
    Graphics& g = scene.graphics;
    const EditorState& state = scene.state;
    Path body;
    bifrost::roundPath(body, voicingMenuArea, 7);
    g.fill(SolidBrush{palette::menuBody}, body);
    // The rows stay inside the rounded outline, which is drawn over them.
    const GraphicsState inside = g.save();
    g.clip(body);
    const int current = style(scene.values[colour]);
    for (int i = 0; i < static_cast<int>(styles.size()); ++i) {
        const RectF row = voicingRow(i);
        const bool selected = i == current;
        // The row under the pointer is marked by the focus flag, and it is lit like the current
        // voicing, so two rows can be lit at once.
        fillCell(g, row, palette::menuBody, true, selected, i == state.colourRow,
                 steadyFace(selected || i == state.colourRow ? 1.0f : 0.0f, selected, scene.phase));
        text(scene, styles[static_cast<std::size_t>(i)], row, 12, palette::primary, Align::centre, true);
    }
    // The clip is lifted before the outline is stroked, or the outer half of the stroke would be
    // cut away.
    g.restore(inside);
    g.stroke(Pen{palette::divider, 1.0f}, body);
}

// The order of the tests sets the precedence and keeps it to one overlay. The help comes last, so
// anything open hides it.
void overlay(Scene& scene) {
    const EditorState& state = scene.state;
    if (state.presetsOpen)
        paintPresets(scene);
    else if (state.menuParam)
        paintMenu(scene);
    else if (state.colourMenu)
        voicingMenu(scene);
    else
        paintHelp(scene);
}

}  // namespace

FramePictures loadFramePictures() { return {loadTypeFaces(), decodePng(assets::logoPng())}; }

namespace {

// Takes the tick and the animation phase once, so all parts of a frame agree on them. In the
// history queries false asks for undo and true for redo.
Scene sceneOf(Graphics& graphics, const EditorState& state, const EditorModel& model,
              const FramePictures& pictures, std::uint64_t now, const std::vector<RectF>* cull) {
    return {graphics,
            pictures.faces,
            state,
            model.currentValues(),
            model.meter(),
            model.title(),
            now,
            animationPhase(state, now),
            model.canApplyHistory(false),
            model.canApplyHistory(true),
            cull};
}

void toBase(Graphics& graphics, const EditorState& state) {
    graphics.setAntialias(true);
    // The axes scale separately, so a window of other proportions stretches the design. At 972 x
    // 666 both factors are 1.5. The casts keep the fraction in the division.
    graphics.scale(static_cast<float>(state.width) / baseWidth,
                   static_cast<float>(state.height) / baseHeight);
}

// Clears the whole surface, so it has to run before any other painting.
void backdrop(Scene& scene, const FramePictures& pictures) {
    scene.graphics.clear(palette::background);
    logo(scene, pictures.logo);
    header(scene);
    displayBackdrop(scene.graphics, advancedOpenness(scene.state, scene.now));
}

// Clears nothing and relies on the backdrop's pixels being there already. It works out the
// openness itself, from the same state and tick, since this layer can be painted on its own.
void overBackdrop(Scene& scene) {
    const double openness = advancedOpenness(scene.state, scene.now);
    graph(scene, openness);
    if (shown(scene, cutGroup)) filterKnob(scene);
    knobRow(scene);
    scopeCells(scene);
    // After the knob row, because the panel draws that row's top divider again over its own lower
    // edge.
    advancedPanel(scene, openness);
    statusStrip(scene);
    stripButtons(scene);
    if (scene.state.hostFrame && shown(scene, gripReach)) resizeGrip(scene.graphics);
    overlay(scene);
}

}  // namespace

void paintFrame(Graphics& graphics, const EditorState& state, const EditorModel& model,
                const FramePictures& pictures, std::uint64_t now) {
    if (state.width <= 0 || state.height <= 0) return;
    Scene scene = sceneOf(graphics, state, model, pictures, now, nullptr);
    toBase(graphics, state);
    backdrop(scene, pictures);
    overBackdrop(scene);
}

void paintFrameBackdrop(Graphics& graphics, const EditorState& state, const EditorModel& model,
                        const FramePictures& pictures, std::uint64_t now) {
    if (state.width <= 0 || state.height <= 0) return;
    Scene scene = sceneOf(graphics, state, model, pictures, now, nullptr);
    toBase(graphics, state);
    backdrop(scene, pictures);
}

// A null cull paints all parts. The backdrop in the surface must match this state, or the two
// layers will not fit together.
void paintFrameOver(Graphics& graphics, const EditorState& state, const EditorModel& model,
                    const FramePictures& pictures, std::uint64_t now, const std::vector<RectF>* cull) {
    if (state.width <= 0 || state.height <= 0) return;
    Scene scene = sceneOf(graphics, state, model, pictures, now, cull);
    toBase(graphics, state);
    overBackdrop(scene);
}

}  // namespace saturate
