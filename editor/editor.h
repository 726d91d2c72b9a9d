// The plug-in's view: the host attaches it to a window of its own, the view opens one child window
// and from then on paints every frame from the controller's current values and meter data. A
// repeating timer polls the meter and repaints only when the frame's snapshot changed or an
// animation runs, and then only the parts of the frame that changed. Every size it takes grows with the
// content scale the host sets (or, when the host sets none, the desktop's density). Everything runs on the
// host's UI thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "draw/graphics.h"
#include "editor/editor_state.h"
#include "editor/input.h"
#include "editor/painter.h"
#include "editor/repaint.h"
#include "editor/view_size.h"
#include "platform/editor_window.h"
#include "platform/preset_dialog.h"
#include "vst3/controller/controller.h"
#include "vst3/vst/ref.h"

namespace saturate {

class Editor final : public vst::IPlugView,
                     public vst::IPlugViewContentScaleSupport,
                     public vst::Ref<Editor> {
public:
    explicit Editor(Controller& owner) noexcept;

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult isPlatformTypeSupported(vst::FIDString type) override;
    vst::tresult attached(void* parent, vst::FIDString type) override;
    vst::tresult removed() override;
    vst::tresult onWheel(float distance) override;
    vst::tresult onKeyDown(char16_t key, vst::int16 keyCode, vst::int16 modifiers) override;
    vst::tresult onKeyUp(char16_t key, vst::int16 keyCode, vst::int16 modifiers) override;
    vst::tresult getSize(vst::ViewRect* size) override;
    vst::tresult onSize(vst::ViewRect* newSize) override;
    vst::tresult onFocus(vst::TBool state) override;
    vst::tresult setFrame(vst::IPlugFrame* newFrame) override;
    vst::tresult canResize() override;
    vst::tresult checkSizeConstraint(vst::ViewRect* rect) override;

    vst::tresult setContentScaleFactor(float factor) override;

private:
    friend class vst::Ref<Editor>;
    ~Editor();

    // The window's reports, forwarded to the editor (kept apart so the view has only its interfaces
    // as bases).
    class WindowEvents final : public platform::WindowClient {
    public:
        explicit WindowEvents(Editor& e) noexcept : editor(e) {}
        void paint(motion::ui::Graphics& graphics, std::uint64_t now) override;
        void update(motion::ui::Bitmap& bitmap, bool held, std::uint64_t now,
                    std::vector<motion::ui::PixelRect>& changed) override;
        void tick() override { editor.tick(); }
        void focusChanged(bool focused) override;
        void pointerLeft() override;
        void captureLost() override { editor.endDrag(); }
        void destroyed() override { editor.endDrag(); }
        void pointer(const platform::PointerEvent& event) override { editor.pointer(event); }
        void wheel(int x, int y, float steps) override;
        bool key(const platform::KeyEvent& event) override { return editor.key(event); }

    private:
        Editor& editor;
    };
    // What input asks of the editor: the clock, the window and the host.
    class InputSide final : public InputHost {
    public:
        explicit InputSide(Editor& e) noexcept : editor(e) {}
        std::uint64_t now() const override;
        bool windowOpen() const override { return editor.window != nullptr; }
        void invalidate() override { editor.invalidate(); }
        void releasePointer() override;
        void focusWindow() override;
        bool beginResize(int x, int y) override;
        bool hostMenu(int control, int x, int y) override;
        void userPreset(bool save) override;

    private:
        Editor& editor;
    };
    // The answer of the preset file dialog, for the save or import that opened it.
    class DialogEvents final : public platform::PresetDialogClient {
    public:
        explicit DialogEvents(Editor& e) noexcept : editor(e) {}
        void presetDialogDone(platform::DialogOutcome outcome, const std::filesystem::path& file) override;

        bool save = false;
        std::filesystem::path directory;  // the user preset library, empty when there is none

    private:
        Editor& editor;
    };
    class HostLoop;
    class MenuTarget;

    void tick();
    void invalidate();
    // Pointer events in client pixels, handed to input in base units; the resize grip's moves ask the
    // host for a size.
    void pointer(const platform::PointerEvent& event);
    bool key(const platform::KeyEvent& event);
    void resizeTo(int screenX, int screenY);
    // Takes a new content scale: the same size of the design in device pixels of the new scale, at
    // once while detached, else asked of the host, whose onSize brings it.
    void rescale(double scale);
    // Ends the mouse gesture in progress, if any, and the resize-grip drag.
    void endDrag();

    vst::IPtr<Controller> controller;
    vst::IPtr<vst::IPlugFrame> frame;
    ViewSize sizes;
    bool hostScaled = false;  // the host set the scale: the desktop's density is not asked
    EditorState state;
    WindowEvents events{*this};
    InputSide inputSide{*this};
    DialogEvents dialogEvents{*this};
    Input input{state, *controller, inputSide};
    platform::PointerEvent lastPress{};  // the press input is handling, for the grip's screen point
    // Alive from attached to removed, destroyed in reverse order: the window before the loop it
    // registered with, the pictures before the drawing library they were made with.
    std::unique_ptr<motion::ui::DrawingLibrary> library;
    std::optional<FramePictures> pictures;
    FrameRepaint repaint;  // what the window's frame holds, and the backdrop it is painted over
    std::unique_ptr<HostLoop> loop;
    std::unique_ptr<platform::EditorWindow> window;
    std::uintptr_t parentWindow = 0;
    // A preset dialog still waiting for the user; it answers through the loop, so it goes first.
    std::unique_ptr<platform::PresetDialog> dialog;
};

}  // namespace saturate
