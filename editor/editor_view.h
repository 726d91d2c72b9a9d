// The editor's view, whatever the plug-in format: it opens one child window in a window of the host's
// and from then on paints every frame from the model's current values and meter data. A repeating
// timer polls the meter and repaints only when the frame's snapshot changed or an animation runs, and
// then only the parts of the frame that changed. Every size it takes grows with the content scale the
// host sets (or, when the host sets none, the desktop's density). Each door drives one: it hands in
// the host's parent window and an event loop over the host's, forwards sizes, scale, keys, wheel and
// focus, and answers the view's requests through EditorHost. Everything runs on the host's UI thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "draw/graphics.h"
#include "editor/editor_host.h"
#include "editor/editor_model.h"
#include "editor/editor_state.h"
#include "editor/host_key.h"
#include "editor/input.h"
#include "editor/painter.h"
#include "editor/repaint.h"
#include "editor/view_size.h"
#include "platform/editor_window.h"
#include "platform/preset_dialog.h"

namespace saturate {

class EditorView {
public:
    // Both must outlive the view.
    EditorView(EditorModel& model, EditorHost& host) noexcept;
    ~EditorView();
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    // Opens the window as a child of `parent` (an X11 window ID, an HWND), at the size the view has.
    // `loop` is the host's event loop the window registers its connection and timer with; it must
    // outlive the window, and the window cannot open without one where platform::needsEventLoop().
    // A view that was given no scale takes the desktop's density now. False, leaving the view
    // closed, when it is open already or no window could be made.
    bool open(std::uintptr_t parent, platform::EventLoop* loop);
    // Closes the window; an open preset dialog closes unanswered. The view can open again.
    void close() noexcept;
    bool isOpen() const noexcept { return window != nullptr; }
    // The open window's own handle (an X11 window ID, an HWND), 0 while closed: what an LV2 UI hands
    // its host as its widget.
    std::uintptr_t windowHandle() const noexcept { return window ? window->handle() : 0; }

    struct Extent {
        int width = 0, height = 0;
    };
    // The view's size in client pixels.
    Extent size() const noexcept { return {state.width, state.height}; }
    // The size the view takes nearest a proposal: the width kept to the range at the current scale
    // and the height that keeps the design's aspect; a proposal that changes only the height is
    // sized from the height.
    Extent constrain(std::int64_t width, std::int64_t height) const noexcept;
    // Takes a size the host gives; false, changing nothing, for a width out of range, a height that
    // does not keep the aspect or a window that cannot take it.
    bool setSize(std::int64_t width, std::int64_t height) noexcept;
    // The host's content scale (1 to 4; false, changing nothing, for another): the same design at
    // the new scale's size, at once while closed, else asked of the host (or taken at once when the
    // host does not resize). The desktop's density is no longer asked.
    bool setScale(double factor) noexcept;
    // Whether the host takes size requests (requestResize); the resize grip is offered only then.
    void setHostResizes(bool resizes) noexcept;

    // One timer tick: polls the meter and asks for a repaint when something visible changed. The
    // window's timer calls it; a door may call it too.
    void tick() noexcept;
    // The keys and wheel the host delivers itself (not through the window); true when used.
    bool key(const HostKey& key) noexcept;
    bool wheel(float distance) noexcept;
    // The host says the view gained or lost the keyboard focus.
    void focus(bool focused) noexcept;

    // The items the editor puts in the host's context menu of a parameter (EditorHost::parameterMenu),
    // at the base point of the click: the typed value entry of a dial, and its reset to the default.
    // False when the view is closed or the parameter takes no such item.
    bool enterValue(Param param, int x, int y) noexcept;
    bool resetToDefault(Param param) noexcept;

private:
    // The window's reports, forwarded to the view.
    class WindowEvents final : public platform::WindowClient {
    public:
        explicit WindowEvents(EditorView& v) noexcept : view(v) {}
        void paint(motion::ui::Graphics& graphics, std::uint64_t now) override;
        void update(motion::ui::Bitmap& bitmap, bool held, std::uint64_t now,
                    std::vector<motion::ui::PixelRect>& changed) override;
        void tick() override { view.tick(); }
        void focusChanged(bool focused) override;
        void pointerLeft() override;
        void captureLost() override { view.endDrag(); }
        void destroyed() override { view.endDrag(); }
        void pointer(const platform::PointerEvent& event) override { view.pointer(event); }
        void wheel(int x, int y, float steps) override;
        bool key(const platform::KeyEvent& event) override { return view.windowKey(event); }

    private:
        EditorView& view;
    };
    // What input asks of the view: the clock, the window and the host.
    class InputSide final : public InputHost {
    public:
        explicit InputSide(EditorView& v) noexcept : view(v) {}
        std::uint64_t now() const override;
        bool windowOpen() const override { return view.window != nullptr; }
        void invalidate() override { view.invalidate(); }
        void releasePointer() override;
        void focusWindow() override;
        bool beginResize(int x, int y) override;
        bool hostMenu(Param param, int x, int y) override;
        void userPreset(bool save) override;

    private:
        EditorView& view;
    };
    // The answer of the preset file dialog, for the save or import that opened it.
    class DialogEvents final : public platform::PresetDialogClient {
    public:
        explicit DialogEvents(EditorView& v) noexcept : view(v) {}
        void presetDialogDone(platform::DialogOutcome outcome, const std::filesystem::path& file) override;

        bool save = false;
        std::filesystem::path directory;  // the user preset library, empty when there is none

    private:
        EditorView& view;
    };

    void invalidate() noexcept;
    // Pointer events in client pixels, handed to input in base units; the resize grip's moves ask the
    // host for a size.
    void pointer(const platform::PointerEvent& event);
    bool windowKey(const platform::KeyEvent& event);
    void resizeTo(int screenX, int screenY);
    // Takes a new content scale: the same size of the design in device pixels of the new scale, at
    // once while closed, else asked of the host, whose setSize brings it.
    void rescale(double scale);
    // Ends the mouse gesture in progress, if any, and the resize-grip drag.
    void endDrag();

    EditorModel& model;
    EditorHost& host;
    ViewSize sizes;
    bool hostScaled = false;  // the host set the scale: the desktop's density is not asked
    EditorState state;
    WindowEvents events{*this};
    InputSide inputSide{*this};
    DialogEvents dialogEvents{*this};
    Input input{state, model, inputSide};
    platform::PointerEvent lastPress{};  // the press input is handling, for the grip's screen point
    // Alive from open to close, destroyed in reverse order: the window before the loop it registered
    // with, the pictures before the drawing library they were made with.
    std::unique_ptr<motion::ui::DrawingLibrary> library;
    std::optional<FramePictures> pictures;
    FrameRepaint repaint;  // what the window's frame holds, and the backdrop it is painted over
    platform::EventLoop* loop = nullptr;
    std::unique_ptr<platform::EditorWindow> window;
    std::uintptr_t parentWindow = 0;
    // A preset dialog still waiting for the user; it answers through the loop, so it goes first.
    std::unique_ptr<platform::PresetDialog> dialog;
};

}  // namespace saturate
