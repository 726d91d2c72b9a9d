#include "editor/editor_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "editor/display.h"
#include "editor/frame_state.h"
#include "editor/layout.h"
#include "platform/files.h"
#include "presets/user_preset_library.h"

namespace saturate {

namespace {

constexpr std::uint32_t timerPeriod = 30;
constexpr std::uint32_t slowTimerPeriod = 65;  // when the desktop turns animations off

// Client pixels to base units, as every hit test of the editor measures them.
int baseX(int px, int width) noexcept {
    return static_cast<int>(std::floor(px * double{baseWidth} / width + 0.01));
}
int baseY(int py, int height) noexcept {
    return static_cast<int>(std::floor(py * double{baseHeight} / height + 0.01));
}

}  // namespace

EditorView::EditorView(EditorModel& m, EditorHost& h) noexcept : model(m), host(h) {}

EditorView::~EditorView() { close(); }

bool EditorView::open(std::uintptr_t parent, platform::EventLoop* hostLoop) {
    if (!parent || window) return false;
    // Linux hosts give a view no thread and no loop of its own: the host's loop is the only way the
    // window hears from its connection and its timer.
    if (platform::needsEventLoop() && !hostLoop) return false;
    try {
        library = std::make_unique<motion::ui::DrawingLibrary>();
        if (library->started()) {
            state.animate = platform::clientAnimations();
            state.lastFrameValid = false;
            pictures.emplace(loadFramePictures());
            loop = hostLoop;
            const platform::WindowPlace place{parent, state.width, state.height,
                                              state.animate ? timerPeriod : slowTimerPeriod};
            window = platform::openEditorWindow(place, events, loop);
            parentWindow = place.parent;
        }
    } catch (...) { window.reset(); }
    if (!window) {
        close();
        return false;
    }
    state.windowFocused = window->focused();
    // A host that never sets a scale leaves it to the desktop's density, asked at every open.
    if (!hostScaled) rescale(desktopContentScale(window->desktopScale()));
    return true;
}

void EditorView::close() noexcept {
    dialog.reset();  // an open dialog closes unanswered: nothing is written
    if (window) endDrag();
    window.reset();
    loop = nullptr;
    repaint.forget();
    pictures.reset();
    library.reset();
    parentWindow = 0;
    state.windowFocused = false;
}

bool EditorView::wheel(float distance) noexcept {
    return std::isfinite(distance) && input.hostWheel(distance);
}

bool EditorView::key(const HostKey& key) noexcept { return input.hostKey(key); }

// Sizes are taken in 64 bits, so no host's coordinates can overflow them.
bool EditorView::setSize(std::int64_t w, std::int64_t h) noexcept {
    if (w < sizes.minWidth() || w > sizes.maxWidth()) return false;
    const int width = static_cast<int>(w);
    const int height = heightForWidth(width);
    if (h != height) return false;
    if (window && !window->resize(width, height)) return false;
    state.width = width;
    state.height = height;
    invalidate();
    return true;
}

EditorView::Extent EditorView::constrain(std::int64_t w, std::int64_t h) const noexcept {
    if (w == state.width && h != state.height) {
        const std::int64_t driving = std::clamp<std::int64_t>(h, sizes.minHeight(), sizes.maxHeight());
        w = std::lround(static_cast<double>(driving) * baseWidth / baseHeight);
    }
    const int width = static_cast<int>(std::clamp<std::int64_t>(w, sizes.minWidth(), sizes.maxWidth()));
    return {width, heightForWidth(width)};
}

// A factor the view does not take changes nothing; the same factor again asks nothing of the host.
bool EditorView::setScale(double factor) noexcept {
    if (!std::isfinite(factor) || factor < minContentScale || factor > maxContentScale) return false;
    hostScaled = true;
    rescale(factor);
    return true;
}

void EditorView::rescale(double scale) {
    if (scale == sizes.scale()) return;
    const ViewSize from = sizes;
    sizes = ViewSize(scale);
    const int width = sizes.carried(state.width, from);
    const int height = heightForWidth(width);
    if (!window) {
        state.width = width;
        state.height = height;
    } else if (state.hostFrame) {
        host.requestResize(width, height);
    } else {
        setSize(width, height);  // no host to ask: the window takes the size itself
    }
}

void EditorView::setHostResizes(bool resizes) noexcept {
    state.hostFrame = resizes;
    invalidate();
}

void EditorView::focus(bool focused) noexcept {
    if (!window) return;
    if (!focused) {
        window->releaseRelayedKeys();
        state.colourMenu = false;
        state.helpControl = noControl;
        state.helpTime = 0;
        if (state.menuParam && !state.typing) {  // a popup being typed into stays open
            state.menuParam.reset();
            state.entryInvalid = false;
        }
    }
    invalidate();
}

// An idle editor costs one snapshot per tick and no drawing.
void EditorView::tick() noexcept {
    if (!window || !window->visible()) return;
    model.pollMeter();
    const FrameState next = frameState(state, model, platform::tickCountMs());
    if (needsRepaint(state, next)) window->invalidate();
}

void EditorView::invalidate() noexcept {
    if (window) window->invalidate();
}

void EditorView::endDrag() { input.endDrag(); }

bool EditorView::enterValue(Param param, int x, int y) noexcept {
    if (!window || !dialParam(param)) return false;
    input.openPopup(param, x, y);
    input.beginValue();
    return true;
}

bool EditorView::resetToDefault(Param param) noexcept {
    if (!window) return false;
    input.adjust(param, defaults[param]);
    return true;
}

void EditorView::pointer(const platform::PointerEvent& event) {
    using Kind = platform::PointerEvent::Kind;
    const int x = baseX(event.x, state.width), y = baseY(event.y, state.height);
    switch (event.kind) {
    case Kind::move:
        if (state.resizing) {
            if (state.hostFrame) resizeTo(event.screenX, event.screenY);
        } else {
            input.move(x, y, (event.modifiers & platform::shiftKey) != 0);
        }
        break;
    case Kind::press:
        if (event.button == 1) {
            lastPress = event;
            input.press(x, y, event.doubleClick);
        } else if (event.button == 3) {
            input.contextMenu(x, y, false);
        }
        break;
    case Kind::release:
        if (event.button == 1) endDrag();
        break;
    }
}

// Keys in the Windows virtual-key language of input, whatever window system they came from.
bool EditorView::windowKey(const platform::KeyEvent& event) {
    using platform::Key;
    if (!event.down || event.key == Key::space) return false;
    // A typed character goes into the value being typed; otherwise it is a key like any other.
    if (event.key == Key::other && event.character != 0 && state.typing) {
        if (event.character < 0x10000) input.typeValue(static_cast<char16_t>(event.character));
        return true;
    }
    if (event.key == Key::backspace && state.typing) {
        input.typeValue(typed::backspace);
        return true;
    }
    if (event.key == Key::contextMenu && !state.colourMenu && !state.presetsOpen) {
        input.contextMenu(0, 0, true);
        return true;
    }
    return input.key(virtualKey(event.key), (event.modifiers & platform::shiftKey) != 0);
}

bool EditorView::InputSide::beginResize(int x, int y) {
    if (!view.state.hostFrame || !has(resizeGripArea, x, y)) return false;
    if (view.state.dragParam) view.input.endDrag();
    view.input.closeMenu();
    view.state.resizeStartX = view.lastPress.screenX;
    view.state.resizeStartY = view.lastPress.screenY;
    view.state.resizing = true;
    view.state.resizeStartWidth = view.state.width;
    return true;
}

std::uint64_t EditorView::InputSide::now() const { return platform::tickCountMs(); }

void EditorView::InputSide::releasePointer() {
    if (view.window) view.window->releasePointer();
}

void EditorView::InputSide::focusWindow() {
    if (view.window) view.window->takeFocus();
}

// The host's menu opens at the click's client pixels.
bool EditorView::InputSide::hostMenu(Param param, int x, int y) {
    const int px = static_cast<int>(std::lround(view.state.width * x / double{baseWidth}));
    const int py = static_cast<int>(std::lround(view.state.height * y / double{baseHeight}));
    return view.host.parameterMenu({param, x, y, px, py});
}

// One dialog at a time: a request while one is open does nothing. The library folder is made
// before the dialog opens it; when that fails the chosen file is still saved or loaded.
void EditorView::InputSide::userPreset(bool save) {
    if (!view.window || (view.dialog && view.dialog->open())) return;
    // A modal dialog runs the host's messages: the host may close and release the view meanwhile.
    struct Kept {
        EditorHost& host;
        explicit Kept(EditorHost& h) noexcept : host(h) { host.keepAlive(); }
        ~Kept() { host.letGo(); }
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;
    } const kept(view.host);
    view.dialog.reset();
    try {
        std::filesystem::path directory;
        try {
            directory = userPresetDirectory();
            if (!directory.empty()) std::filesystem::create_directories(directory);
        } catch (...) { directory.clear(); }
        view.dialogEvents.save = save;
        view.dialogEvents.directory = std::move(directory);
        const platform::PresetDialogRequest request{save, view.dialogEvents.directory, view.parentWindow};
        view.dialog = platform::openPresetDialog(request, view.dialogEvents, view.loop);
    } catch (...) { view.input.setPresetNote(u"Could not open preset dialog"); }
}

// The answer comes on the UI thread; a window closed meanwhile drops it.
void EditorView::DialogEvents::presetDialogDone(platform::DialogOutcome outcome,
                                                const std::filesystem::path& file) {
    if (outcome == platform::DialogOutcome::refused)
        return view.input.setPresetNote(u"Could not open preset dialog");
    if (outcome == platform::DialogOutcome::cancelled || !view.window) return;
    view.input.userPresetChosen(save, file, directory);
}

void EditorView::WindowEvents::wheel(int x, int y, float steps) {
    view.input.windowWheel(baseX(x, view.state.width), baseY(y, view.state.height), steps);
}

// The pointer's travel projected onto the window's diagonal gives the new width: the diagonal of a
// width w is (w, a·w) with a the design's aspect, so a travel (dx, dy) along it changes the width by
// (dx + a·dy) / (1 + a²). The window itself changes only when the host answers with setSize.
void EditorView::resizeTo(int screenX, int screenY) {
    const double dx = screenX - state.resizeStartX, dy = screenY - state.resizeStartY;
    constexpr double a = baseAspect;
    const long change = std::lround((dy * a + dx) / (1.0 + a * a));
    const int width = static_cast<int>(
        std::clamp<long>(state.resizeStartWidth + change, sizes.minWidth(), sizes.maxWidth()));
    const int height = heightForWidth(width);
    if (width == state.width && height == state.height) return;
    host.requestResize(width, height);
}

void EditorView::WindowEvents::paint(motion::ui::Graphics& graphics, std::uint64_t now) {
    if (!view.pictures) return;
    view.repaint.forget();
    runTransientDetector(view.state, view.model.meter(), now);
    paintFrame(graphics, view.state, view.model, *view.pictures, now);
    view.state.lastFrame = frameState(view.state, view.model, now);
    view.state.lastFrameValid = true;
}

// A frame of another size than the state's (the window took a size the view has not yet) is
// painted whole, stretched, as paint() does.
void EditorView::WindowEvents::update(motion::ui::Bitmap& bitmap, bool held, std::uint64_t now,
                                      std::vector<motion::ui::PixelRect>& changed) {
    if (!view.pictures) return;
    if (bitmap.width() != view.state.width || bitmap.height() != view.state.height) {
        platform::WindowClient::update(bitmap, held, now, changed);
        return;
    }
    runTransientDetector(view.state, view.model.meter(), now);
    view.repaint.paint(bitmap, held, view.state, view.model, *view.pictures, now, changed);
    view.state.lastFrame = frameState(view.state, view.model, now);
    view.state.lastFrameValid = true;
}

void EditorView::WindowEvents::focusChanged(bool focused) {
    view.state.windowFocused = focused;
    view.invalidate();
}

void EditorView::WindowEvents::pointerLeft() { view.input.leave(); }

}  // namespace saturate
