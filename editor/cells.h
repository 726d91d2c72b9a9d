// The primitives every part of the editor's picture is made of: the control cell with its lit face
// and border, plain text in the UI face, value readouts in the readout face, filled rectangles, and
// the Scene that one frame is painted from.
#pragma once

#include "draw/assets/typefaces.h"
#include "draw/face_art.h"
#include "draw/graphics.h"
#include "editor/editor_state.h"
#include "meter/meter_data.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace saturate {

// What one frame is painted from; painting reads the state and writes only through the graphics.
struct Scene {
    motion::ui::Graphics& graphics;
    const motion::ui::TypeFaces& faces;
    const EditorState& state;
    const ParamSet& values;
    const MeterData& meter;
    std::u16string_view title;  // the preset title
    std::uint64_t now;
    double phase;                           // the animation clock, seconds
    bool canUndo = false, canRedo = false;  // whether the edit history can apply now
    // When set, only these rectangles are repainted: parts that lie wholly outside them are skipped.
    const std::vector<motion::ui::RectF>* cull = nullptr;
};

// Whether a part whose ink stays within `reach` is seen in one of the scene's repainted rectangles
// (which cover whole device pixels); always without them.
bool shown(const Scene& scene, const motion::ui::RectF& reach) noexcept;

// Where one line of text of this size, centred in the rectangle's height (as `string` draws it),
// can put ink: within the rectangle, a size above and below its middle.
motion::ui::RectF lineInk(const motion::ui::RectF& rect, float size) noexcept;

void rectangle(motion::ui::Graphics& graphics, const motion::ui::RectF& rect, motion::ui::Argb colour);

// A control cell: the fill, the animated face when `art` is on, then a one-unit border half a unit
// inside the rectangle in the focused, active or idle colour, on whole device pixels.
void fillCell(motion::ui::Graphics& graphics, const motion::ui::RectF& rect, motion::ui::Argb colour,
              bool art, bool active, bool focused, const motion::ui::bifrost::Transition& transition);

// A settled cell face (progress 1, not reversing, since 0) at the frame's animation phase.
motion::ui::bifrost::Transition steadyFace(float level, bool active, double phase) noexcept;

// One line of UI text, centred vertically in its rectangle; size in base units.
void string(motion::ui::Graphics& graphics, const motion::ui::TypeFaces& faces, std::u16string_view text,
            const motion::ui::RectF& rect, float size, motion::ui::Argb colour, motion::ui::Align align,
            bool bold);

// A value readout in the readout face (primary colour, may wrap); without that face, bold UI text.
void readout(motion::ui::Graphics& graphics, const motion::ui::TypeFaces& faces, std::u16string_view text,
             const motion::ui::RectF& rect, float size, motion::ui::Align align);

// A display text in a fixed buffer of N units, as the painting routines format them.
template <std::size_t N>
struct TextBuffer {
    std::array<char16_t, N> units{};
    int length = 0;
    std::u16string_view view() const noexcept {
        return {units.data(), length > 0 ? static_cast<std::size_t>(length) : 0};
    }
};

// A text copied into a buffer of N units; empty when it does not fit.
template <std::size_t N>
TextBuffer<N> fixedText(std::u16string_view text) noexcept {
    TextBuffer<N> out;
    if (text.size() >= N) return out;
    text.copy(out.units.data(), text.size());
    out.length = static_cast<int>(text.size());
    return out;
}

// valueText of a parameter into a buffer of N units; empty when it does not fit.
template <std::size_t N>
TextBuffer<N> valueTextOf(Param param, double value) noexcept {
    TextBuffer<N> text;
    text.length = valueText(param, value, text.units.data(), static_cast<int>(N));
    return text;
}

}  // namespace saturate
