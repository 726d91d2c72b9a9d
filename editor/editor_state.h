// What the editor knows besides the model's parameters and meter data: the state that decides its
// picture, and the bookkeeping beside it. Plain data, owned by the editor view; painting reads it and
// never writes it. Ticks are the system's millisecond count; 0 means never.
#pragma once

#include "draw/bitmap.h"
#include "draw/geometry.h"
#include "editor/layout.h"
#include "params/parameters.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace saturate {

// Everything a repaint depends on that can change without a window message.
struct FrameState {
    ParamSet params{};
    std::int64_t activity = -1;
    std::uint64_t route = 0;
    std::uint64_t titleRevision = 0;
    bool fresh = false;
    bool helpDue = false;
    bool noteVisible = false;
    bool animating = false;
};

// What decides the editor's picture besides the model's values, title and meter data: focus, hover,
// the gesture in progress, open menus, panels and popups, the window's size and focus, and the ticks
// its animations run from. Painting reads only these and the display's pulse (EditorState); two
// states that compare equal paint the same frame at the same tick, which is what lets a repaint keep
// every part of the frame that nothing else reaches.
struct PaintedState {
    Control focus = control(drive);
    std::optional<Param> dragParam;  // the parameter being dragged
    Control hover = noControl;
    std::optional<Param> menuParam;  // the dial whose value menu or popup is open
    int width = baseWidth, height = baseHeight;
    motion::ui::RectF menuRect{};
    std::array<char16_t, 24> entryText{};
    bool typing = false;
    bool replaceEntry = false;
    bool entryInvalid = false;
    bool advanced = false;
    bool animate = true;
    bool resizing = false;
    std::uint64_t advancedTime = 0;
    std::uint64_t powerTime = 0;
    std::uint64_t dragTime = 0;
    std::uint64_t hoverTime = 0;
    std::uint64_t helpTime = 0;
    Control helpControl = noControl;
    Control viewControl = noControl;
    std::uint64_t viewTime = 0;
    float advancedFrom = 0.0f;
    bool signalView = true;
    bool colourMenu = false;
    int colourRow = 0;
    int scope = 0;
    bool presetsOpen = false;
    bool userPage = false;
    int presetRow = 0;
    int userPageIndex = 0;
    std::vector<std::filesystem::path> userFiles;
    std::u16string note;
    std::uint64_t noteTime = 0;

    // Facts of the window, kept here so painting needs nothing of it.
    bool windowFocused = false;  // the editor's window has the keyboard focus
    bool hostFrame = false;      // the host gave a frame (the resize grip is offered)

    friend bool operator==(const PaintedState&, const PaintedState&) = default;
};

// The editor's whole state, owned by the editor view: what it paints, the display's transient
// detector, and the bookkeeping of gestures and of the last frame, which no picture shows.
struct EditorState : PaintedState {
    // The display's transient detector (runTransientDetector, once per frame before it is painted).
    // The start of the last pulse is painted as well, but a repaint plans it on its own: a pulse
    // reaches only the display.
    float pulseLevel = 0.0f;
    std::uint64_t pulseTime = 0;

    // Where and at what value the drag in progress began (base units).
    int dragX = 0, dragY = 0;
    double dragStartValue = 0.0;
    // Where the pointer last was over the window (base units), while it is there; painting reads
    // only `hover`, which follows it.
    int pointerX = 0, pointerY = 0;
    bool pointerIn = false;
    // The window's width and the pointer's screen position when the resize-grip drag began.
    int resizeStartWidth = baseWidth;
    int resizeStartX = 0, resizeStartY = 0;  // screen pixels
    // The snapshot taken after the last paint, which the timer compares with.
    FrameState lastFrame{};
    bool lastFrameValid = false;
};

}  // namespace saturate
