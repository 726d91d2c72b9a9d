// What every part of input shares: the editor's state, the model and the host, the value of a
// parameter, one complete edit, the control under a point, and the hover and help that follow the
// pointer. Positions are base units of the design.
// Portable: the window is reached only through InputHost, so every rule runs without one.
#pragma once

#include <cstdint>

#include "editor/editor_model.h"
#include "editor/editor_state.h"

namespace saturate {

// What input needs of the editor around it.
class InputHost {
public:
    virtual std::uint64_t now() const = 0;
    virtual bool windowOpen() const = 0;
    virtual void invalidate() = 0;
    virtual void releasePointer() = 0;
    virtual void focusWindow() = 0;
    // A press at base point (x, y) that the resize grip takes; true when a resize began.
    virtual bool beginResize(int x, int y) = 0;
    // The host's own context menu for a dial's value, at base point (x, y); false when the host
    // offers none and the editor's popup must open instead.
    virtual bool hostMenu(Param param, int x, int y) = 0;
    // Runs the save (true) or import (false) of a user preset.
    virtual void userPreset(bool save) = 0;

protected:
    ~InputHost() = default;
};

// The base of every part of input: references only, so each part holds its own copy and all state
// stays in EditorState. Every parameter change is one gesture on the model (start, edit, end).
class InputContext {
public:
    InputContext(EditorState& s, EditorModel& m, InputHost& h) noexcept : state(s), model(m), host(h) {}

    // The control under base point (x, y); the centre and cut knobs as the parameter they show.
    Control hit(int x, int y) const noexcept;
    Param cutoffParam() const noexcept;
    double value(Param param) const noexcept;

    // One complete edit; refused quietly when another gesture is open or the host refuses it.
    void adjust(Param param, double v) noexcept;
    // The drag gesture in progress, if any, ends (button up, capture loss, window gone, or an
    // overlay that opens over it).
    void endDrag() noexcept;

protected:
    static bool isCut(Control id) noexcept { return id == lowCutFrequency || id == highCutFrequency; }
    void clearHelp() noexcept;
    // Where the pointer is, from any event that has a position.
    void pointerAt(int x, int y) noexcept {
        state.pointerX = x;
        state.pointerY = y;
        state.pointerIn = true;
    }
    // The hover becomes the control under the pointer, as a move would make it: an overlay that
    // closes leaves the pointer where it was, with no move to tell.
    void followPointer() noexcept;
    void invalidate() noexcept { host.invalidate(); }

    EditorState& state;
    EditorModel& model;
    InputHost& host;
};

}  // namespace saturate
