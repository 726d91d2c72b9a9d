// What the editor knows besides the model's parameters and meter data: focus, pointer,
// gestures, open menus and panels, and the ticks its animations run from. Plain data, owned by the
// editor view and read by painting; only the display's transient detector is written while painting.
// Ticks are the system's millisecond count; 0 means never.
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

// Every field painting reads is compared by the repaint plan (sameScene in repaint.cpp), which
// decides what part of the kept frame a change can reach: a new field must be added there too.
struct EditorState {
    int focus = 0;
    int dragParam = noControl;
    int dragX = 0, dragY = 0;
    int hover = noControl;
    // Where the pointer last was over the window (base units), while it is there. Painting reads
    // only `hover`, which follows it.
    int pointerX = 0, pointerY = 0;
    bool pointerIn = false;
    int menuControl = noControl;
    int width = baseWidth, height = baseHeight;
    int resizeStartWidth = baseWidth;
    int resizeStartX = 0, resizeStartY = 0;  // screen pixels
    motion::ui::RectF menuRect{};
    double dragStartValue = 0.0;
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
    int helpControl = noControl;
    int viewControl = noControl;
    std::uint64_t viewTime = 0;
    FrameState lastFrame{};
    bool lastFrameValid = false;
    float advancedFrom = 0.0f;
    float pulseLevel = 0.0f;
    std::uint64_t pulseTime = 0;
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
};

}  // namespace saturate
