// The editor's window as the editor sees it: a child window of a host window that paints whole
// frames through the drawing kit, ticks a repaint timer and reports focus, pointer and keys. The
// window runs inside the host's event loop (never a thread or a blocking wait of its own); where
// the window system needs the host to watch a file descriptor, the editor hands in an EventLoop
// built over the host's loop, so nothing here knows the plug-in interfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/bitmap.h"

namespace motion::ui {
class Graphics;
}

namespace saturate::platform {

// Whether the desktop wants client-area animations; true when it cannot be asked.
bool clientAnimations() noexcept;

// Whether this build's window needs the host's event loop (an X11 window does; a Win32 window has
// the thread's message loop).
bool needsEventLoop() noexcept;

// Called back by an EventLoop on the UI thread.
class LoopClient {
public:
    virtual void readable(int fd) = 0;
    virtual void timer() = 0;

protected:
    ~LoopClient() = default;
};

// The host's event loop: the window registers its connection's descriptor and its timer here.
class EventLoop {
public:
    virtual bool watch(int fd, LoopClient& client) = 0;
    virtual bool startTimer(std::uint32_t periodMs, LoopClient& client) = 0;
    // Ends every watch and timer of the client; nothing calls it afterwards.
    virtual void stop(LoopClient& client) = 0;

protected:
    ~EventLoop() = default;
};

enum Modifier : std::uint32_t { shiftKey = 1, controlKey = 2, altKey = 4, superKey = 8 };

enum class Key {
    other,
    space,
    tab,
    enter,
    escape,
    backspace,
    del,
    left,
    right,
    up,
    down,
    home,
    end,
    pageUp,
    pageDown,
    contextMenu  // the keyboard's menu key
};

// Pointer positions are client pixels; screen positions are relative to the root window.
struct PointerEvent {
    enum class Kind { move, press, release };
    Kind kind = Kind::move;
    int button = 0;  // 1 left, 2 middle, 3 right; 0 for a move
    int x = 0, y = 0;
    int screenX = 0, screenY = 0;
    std::uint32_t modifiers = 0;
    bool doubleClick = false;  // a press that completes a double click
};

struct KeyEvent {
    bool down = true;
    Key key = Key::other;
    char32_t character = 0;  // the typed character in the user's layout, 0 for none
    std::uint32_t modifiers = 0;
};

// What the window reports to its owner, on the UI thread.
class WindowClient {
public:
    // Draw the whole frame: the graphics covers the window's current client size.
    virtual void paint(motion::ui::Graphics& graphics, std::uint64_t now) = 0;
    // Bring the frame the window keeps (its client size) up to date and append the rectangles whose
    // pixels changed; `held` is false when the bitmap does not hold the last frame (it is new).
    // By default the whole frame is painted with paint().
    virtual void update(motion::ui::Bitmap& frame, bool held, std::uint64_t now,
                        std::vector<motion::ui::PixelRect>& changed);
    virtual void tick() = 0;
    virtual void focusChanged(bool focused) = 0;
    virtual void pointerLeft() = 0;
    // A drag inside the window ended without its button release.
    virtual void captureLost() = 0;
    // The window went away without its owner closing it (its parent was destroyed).
    virtual void destroyed() = 0;
    virtual void pointer(const PointerEvent&) {}
    virtual void wheel(int /*x*/, int /*y*/, float /*steps*/) {}
    // True when the key was used; an unused key may go on to the host.
    virtual bool key(const KeyEvent&) { return false; }

protected:
    ~WindowClient() = default;
};

struct WindowPlace {
    std::uintptr_t parent = 0;
    int width = 0;
    int height = 0;
    std::uint32_t timerPeriodMs = 30;
};

// An open child window; closing (destruction) stops its timer and watch and destroys it.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    virtual bool resize(int width, int height) = 0;
    // Asks for one paint of the whole window; several requests before it arrive as one.
    virtual void invalidate() = 0;
    virtual bool visible() const = 0;
    virtual bool focused() const = 0;
    // Gives the host the release of a key it was passed and still thinks held.
    virtual void releaseRelayedKeys() = 0;
    // Ends the window's hold on the pointer, if it has one; a drag in progress is reported lost.
    virtual void releasePointer() = 0;
    // Gives the window the keyboard focus.
    virtual void takeFocus() = 0;
    // How much larger than the design the desktop wants content drawn (on X11 its Xft.dpi over 96),
    // as read when the window opened; 0 when the desktop does not say or says nothing readable.
    virtual double desktopScale() const = 0;
    // The window's own handle (an X11 window ID, an HWND), for a host that asks the editor for it.
    virtual std::uintptr_t handle() const = 0;
};

// Null when the window cannot be made: no window system, a parent that does not exist, or a loop
// that refuses the watch or the timer. `loop` must outlive the window.
std::unique_ptr<EditorWindow> openEditorWindow(const WindowPlace& place, WindowClient& client,
                                               EventLoop* loop);

}  // namespace saturate::platform
