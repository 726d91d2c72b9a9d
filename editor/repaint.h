// Frames painted into a bitmap the window keeps: only the areas that can differ from the frame it
// holds are painted again, each restored from a cached backdrop (see paintFrameBackdrop) with the
// parts of the frame that reach it drawn over, and the rectangles that changed are handed back to be
// sent to the screen.
// What ends up in the bitmap is always exactly what paintFrame gives for the same state and tick.
#pragma once

#include "draw/bitmap.h"
#include "editor/display.h"
#include "editor/editor_model.h"
#include "editor/editor_state.h"
#include "editor/painter.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace saturate {

// The areas of the next frame (base units) that can differ from the held one; everything when
// `whole`.
struct RepaintPlan {
    bool whole = true;
    std::vector<motion::ui::RectF> areas;
};

// Compares the state, snapshot and tick the held frame was painted with against the current ones:
// meter data repaints the display (the rows its live ink reaches in either frame: `inkRows`; the
// caption row is the caller's), a dial's value its cell, the animation clock the cells whose lit
// faces drift with it; anything else, and every animation but a drag and the display's pulse,
// repaints everything.
RepaintPlan planRepaint(const EditorState& painted, const FrameState& paintedFrame, std::uint64_t paintedNow,
                        const EditorState& state, const FrameState& next, std::uint64_t now,
                        const PlotRows& inkRows);

// The whole device pixels a base-unit area touches at a window size, within the window.
motion::ui::PixelRect devicePixels(const motion::ui::RectF& area, int width, int height) noexcept;

class FrameRepaint {
public:
    // Brings `frame` (state.width x state.height) to the frame of tick `now`, for a state whose
    // transient detector has run for this frame (runTransientDetector). `held` says whether it
    // still holds the last frame this painted (false for a new bitmap). Appends the rectangles whose
    // pixels were painted to `changed`; nothing when nothing changed.
    void paint(motion::ui::Bitmap& frame, bool held, const EditorState& state, const EditorModel& model,
               const FramePictures& pictures, std::uint64_t now, std::vector<motion::ui::PixelRect>& changed);

    // The next paint repaints everything and rebuilds the backdrop.
    void forget() noexcept {
        paintedValid = false;
        backdropValid = false;
    }

private:
    // Everything the backdrop is painted from.
    struct BackdropKey {
        int width = 0, height = 0;
        double openness = 0.0;
        bool colourMenu = false, presetsOpen = false;
        Control hover = noControl;  // only the header's buttons
        bool colourFocused = false, presetsFocused = false;
        int voicing = 0;
        std::uint64_t titleRevision = 0;
        double phase = 0.0;  // only while a header button is lit
        friend bool operator==(const BackdropKey&, const BackdropKey&) = default;
    };
    // What the display's caption row shows: whether envelopes are drawn (Signal view), the Curve
    // view's caption, and the overload warning.
    struct CaptionKey {
        bool envelopes = false;
        std::u16string_view curve;
        bool overload = false;
        friend bool operator==(const CaptionKey& a, const CaptionKey& b) {
            return a.envelopes == b.envelopes && a.curve == b.curve && a.overload == b.overload;
        }
    };
    static BackdropKey backdropKey(const EditorState& state, const FrameState& next, std::uint64_t now);

    motion::ui::Bitmap backdrop;
    motion::ui::Bitmap scratch;  // where changed areas are painted before they are taken
    BackdropKey key;
    bool backdropValid = false;
    EditorState painted;
    FrameState paintedFrame;
    CaptionKey paintedCaption;
    PlotRows paintedRows;  // of the display's live ink
    std::uint64_t paintedNow = 0;
    bool paintedValid = false;
};

}  // namespace saturate
