// One frame of the editor, composed in the base space of the 648 x 444 design and stretched to the
// state's window size: header, display, cut group, knob row, Advanced panel, status strip and at
// most one overlay. The caller owns the bitmap the graphics draws into and copies it to the window.
#pragma once

#include "draw/assets/typefaces.h"
#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "editor/editor_model.h"
#include "editor/editor_state.h"

#include <cstdint>
#include <vector>

namespace saturate {

// What a window loads once for all its frames: the typefaces and the decoded logo (empty when it
// could not be decoded, and the frame then writes the maker's name instead).
struct FramePictures {
    motion::ui::TypeFaces faces;
    motion::ui::Bitmap logo;
};

// The embedded typefaces and logo; the drawing library must be started.
FramePictures loadFramePictures();

// Paints the frame for tick `now` into a graphics whose surface is state.width x state.height
// pixels; nothing for an empty size. The state's transient detector has run for this frame
// (runTransientDetector); painting only reads the state.
void paintFrame(motion::ui::Graphics& graphics, const EditorState& state, const EditorModel& model,
                const FramePictures& pictures, std::uint64_t now);

// The same frame in two layers: the backdrop (background, logo, header and the display's
// background and grid), which changes only with the size, the header and the Advanced openness, and
// everything over it. Painting the second over the first gives exactly the frame. With `cull` (base
// units) parts that lie wholly outside those rectangles are skipped: only the pixels inside them
// are the frame's.
void paintFrameBackdrop(motion::ui::Graphics& graphics, const EditorState& state, const EditorModel& model,
                        const FramePictures& pictures, std::uint64_t now);
void paintFrameOver(motion::ui::Graphics& graphics, const EditorState& state, const EditorModel& model,
                    const FramePictures& pictures, std::uint64_t now,
                    const std::vector<motion::ui::RectF>* cull);

}  // namespace saturate
