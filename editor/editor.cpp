#include "editor/editor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "editor/frame_state.h"
#include "editor/layout.h"
#include "platform/files.h"
#include "presets/user_preset_library.h"

namespace saturate {

using namespace vst;

namespace {

constexpr std::uint32_t timerPeriod = 30;
constexpr std::uint32_t slowTimerPeriod = 65;  // when the desktop turns animations off

// One registration with the host's run loop. The host may hold it counted beyond our use, so
// stopping detaches it from its client instead of relying on its lifetime.
class LoopHandler final : public IEventHandler, public ITimerHandler, public Ref<LoopHandler> {
public:
    explicit LoopHandler(platform::LoopClient& c) noexcept : client(&c) {}

    tresult queryInterface(const char* queried, void** obj) override {
        auto* events = static_cast<IEventHandler*>(this);
        return answerQuery(queried, obj,
                           {{IEventHandler::iid, events},
                            {ITimerHandler::iid, static_cast<ITimerHandler*>(this)},
                            {FUnknown::iid, events}});
    }
    uint32 addRef() override { return inc(); }
    uint32 release() override { return dec(); }

    void onFDIsSet(int fd) override {
        const IPtr<LoopHandler> held(this);
        if (client) client->readable(fd);
    }
    void onTimer() override {
        const IPtr<LoopHandler> held(this);
        if (client) client->timer();
    }
    void detach() noexcept { client = nullptr; }

private:
    friend class Ref<LoopHandler>;
    ~LoopHandler() = default;
    platform::LoopClient* client;
};

bool fitsInt32(std::int64_t v) noexcept {
    return v >= std::numeric_limits<int32>::min() && v <= std::numeric_limits<int32>::max();
}

// Client pixels to base units, as every hit test of the editor measures them.
int baseX(int px, int width) noexcept {
    return static_cast<int>(std::floor(px * double{baseWidth} / width + 0.01));
}
int baseY(int py, int height) noexcept {
    return static_cast<int>(std::floor(py * double{baseHeight} / height + 0.01));
}

constexpr motion::ui::RectF resizeGrip{622, 402, 26, 42};

}  // namespace

// The window's event loop over the host's IRunLoop.
class Editor::HostLoop final : public platform::EventLoop {
public:
    explicit HostLoop(IPtr<IRunLoop> hostLoop) noexcept : runLoop(std::move(hostLoop)) {}
    ~HostLoop() {
        while (!registrations.empty()) stop(*registrations.back().client);
    }
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    bool watch(int fd, platform::LoopClient& client) override {
        Registration& r = registrationOf(client);
        if (r.watching) return false;
        r.watching = runLoop->registerEventHandler(r.handler.get(), fd) == kResultOk;
        return r.watching;
    }
    bool startTimer(std::uint32_t periodMs, platform::LoopClient& client) override {
        Registration& r = registrationOf(client);
        if (r.timing) return false;
        r.timing = runLoop->registerTimer(r.handler.get(), periodMs) == kResultOk;
        return r.timing;
    }
    void stop(platform::LoopClient& client) override {
        std::erase_if(registrations, [&](Registration& r) {
            if (r.client != &client) return false;
            if (r.watching) runLoop->unregisterEventHandler(r.handler.get());
            if (r.timing) runLoop->unregisterTimer(r.handler.get());
            r.handler->detach();
            return true;
        });
    }

private:
    struct Registration {
        platform::LoopClient* client;
        IPtr<LoopHandler> handler;
        bool watching = false;
        bool timing = false;
    };
    Registration& registrationOf(platform::LoopClient& client) {
        for (Registration& r : registrations)
            if (r.client == &client) return r;
        return registrations.emplace_back(
            Registration{&client, IPtr<LoopHandler>::adopt(new LoopHandler(client))});
    }

    IPtr<IRunLoop> runLoop;
    std::vector<Registration> registrations;
};

Editor::Editor(Controller& owner) noexcept : controller(&owner) {}

Editor::~Editor() { removed(); }

tresult Editor::queryInterface(const char* queried, void** obj) {
    auto* view = static_cast<IPlugView*>(this);
    return answerQuery(queried, obj,
                       {{IPlugView::iid, view},
                        {IPlugViewContentScaleSupport::iid, static_cast<IPlugViewContentScaleSupport*>(this)},
                        {FUnknown::iid, view}});
}

tresult Editor::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, platform::windowType()) == 0 ? kResultTrue : kResultFalse;
}

tresult Editor::attached(void* parent, FIDString type) {
    if (!type || !parent || window || std::strcmp(type, platform::windowType()) != 0) return kResultFalse;
    // Linux hosts give a view no thread and no loop of its own: the frame's run loop is the only way
    // the window hears from its connection and its timer.
    IPtr<IRunLoop> runLoop = query<IRunLoop>(frame.get());
    if (platform::needsEventLoop() && !runLoop) return kResultFalse;
    try {
        library = std::make_unique<motion::ui::DrawingLibrary>();
        if (library->started()) {
            state.animate = platform::clientAnimations();
            state.lastFrameValid = false;
            pictures.emplace(loadFramePictures());
            if (runLoop) loop = std::make_unique<HostLoop>(std::move(runLoop));
            const platform::WindowPlace place{reinterpret_cast<std::uintptr_t>(parent), state.width,
                                              state.height, state.animate ? timerPeriod : slowTimerPeriod};
            window = platform::openEditorWindow(place, events, loop.get());
            parentWindow = place.parent;
        }
    } catch (...) { window.reset(); }
    if (!window) {
        removed();
        return kResultFalse;
    }
    state.windowFocused = window->focused();
    // A host that never sets a scale leaves it to the desktop's density, asked at every attach.
    if (!hostScaled) rescale(desktopContentScale(window->desktopScale()));
    return kResultOk;
}

tresult Editor::removed() {
    dialog.reset();  // an open dialog closes unanswered: nothing is written
    if (window) endDrag();
    window.reset();
    loop.reset();
    repaint.forget();
    pictures.reset();
    library.reset();
    parentWindow = 0;
    state.windowFocused = false;
    return kResultOk;
}

tresult Editor::onWheel(float distance) {
    return std::isfinite(distance) && input.hostWheel(distance) ? kResultTrue : kResultFalse;
}
tresult Editor::onKeyDown(char16_t key, int16 keyCode, int16 modifiers) {
    return input.hostKey(key, keyCode, modifiers) ? kResultTrue : kResultFalse;
}
tresult Editor::onKeyUp(char16_t, int16, int16) { return kResultFalse; }

tresult Editor::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    *size = {0, 0, state.width, state.height};
    return kResultOk;
}

// Sizes are differences of host coordinates, taken in 64 bits so no rectangle can overflow them.
tresult Editor::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    const std::int64_t w = std::int64_t{newSize->right} - newSize->left;
    if (w < sizes.minWidth() || w > sizes.maxWidth()) return kResultFalse;
    const int width = static_cast<int>(w);
    const int height = heightForWidth(width);
    if (std::int64_t{newSize->bottom} - newSize->top != height) return kResultFalse;
    if (window && !window->resize(width, height)) return kResultFalse;
    state.width = width;
    state.height = height;
    invalidate();
    return kResultOk;
}

// A proposal that changes only the height is sized from the height; any other from its width.
tresult Editor::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    std::int64_t w = std::int64_t{rect->right} - rect->left;
    const std::int64_t h = std::int64_t{rect->bottom} - rect->top;
    if (w == state.width && h != state.height) {
        const std::int64_t driving = std::clamp<std::int64_t>(h, sizes.minHeight(), sizes.maxHeight());
        w = std::lround(static_cast<double>(driving) * baseWidth / baseHeight);
    }
    const int width = static_cast<int>(std::clamp<std::int64_t>(w, sizes.minWidth(), sizes.maxWidth()));
    const std::int64_t right = std::int64_t{rect->left} + width;
    const std::int64_t bottom = std::int64_t{rect->top} + heightForWidth(width);
    if (!fitsInt32(right) || !fitsInt32(bottom)) return kResultFalse;
    rect->right = static_cast<int32>(right);
    rect->bottom = static_cast<int32>(bottom);
    return kResultOk;
}

// A factor the view does not take changes nothing; the same factor again asks nothing of the host.
tresult Editor::setContentScaleFactor(float factor) {
    if (!std::isfinite(factor) || factor < minContentScale || factor > maxContentScale) return kResultFalse;
    hostScaled = true;
    rescale(factor);
    return kResultOk;
}

void Editor::rescale(double scale) {
    if (scale == sizes.scale()) return;
    const ViewSize from = sizes;
    sizes = ViewSize(scale);
    const int width = sizes.carried(state.width, from);
    ViewRect next{0, 0, width, heightForWidth(width)};
    if (!window) {
        state.width = next.right;
        state.height = next.bottom;
    } else if (frame) {
        const IPtr<IPlugFrame> host = frame;
        host->resizeView(this, &next);
    } else {
        onSize(&next);  // no host to ask: the window takes the size itself
    }
}

tresult Editor::onFocus(TBool focused) {
    if (!window) return kResultOk;
    if (!focused) {
        window->releaseRelayedKeys();
        state.colourMenu = false;
        state.helpControl = noControl;
        state.helpTime = 0;
        if (state.menuControl >= 0 && !state.typing) {  // a popup being typed into stays open
            state.menuControl = noControl;
            state.entryInvalid = false;
        }
    }
    invalidate();
    return kResultOk;
}

tresult Editor::setFrame(IPlugFrame* newFrame) {
    frame = IPtr<IPlugFrame>(newFrame);
    state.hostFrame = newFrame != nullptr;
    invalidate();
    return kResultOk;
}

tresult Editor::canResize() { return kResultTrue; }

// An idle editor costs one snapshot per tick and no drawing.
void Editor::tick() {
    if (!window || !window->visible()) return;
    controller->pollMeter();
    const FrameState next = frameState(state, *controller, platform::tickCountMs());
    if (needsRepaint(state, next)) window->invalidate();
}

void Editor::invalidate() {
    if (window) window->invalidate();
}

void Editor::endDrag() { input.endDrag(); }

void Editor::pointer(const platform::PointerEvent& event) {
    using Kind = platform::PointerEvent::Kind;
    const int x = baseX(event.x, state.width), y = baseY(event.y, state.height);
    switch (event.kind) {
    case Kind::move:
        if (state.resizing) {
            if (frame) resizeTo(event.screenX, event.screenY);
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
bool Editor::key(const platform::KeyEvent& event) {
    using platform::Key;
    if (!event.down || event.key == Key::space) return false;
    // A typed character goes into the value being typed; otherwise it is a key like any other.
    if (event.key == Key::other && event.character != 0 && state.typing) {
        if (event.character < 0x10000) input.typeValue(static_cast<char16_t>(event.character));
        return true;
    }
    if (event.key == Key::backspace && state.typing) {
        input.typeValue(8);
        return true;
    }
    static constexpr int codes[] = {0,       vk::space,  vk::tab,      vk::enter, vk::escape, vk::back,
                                    vk::del, vk::left,   vk::right,    vk::up,    vk::down,   vk::home,
                                    vk::end, vk::pageUp, vk::pageDown, vk::apps};
    const int code = codes[static_cast<int>(event.key)];
    if (event.key == Key::contextMenu && !state.colourMenu && !state.presetsOpen) {
        input.contextMenu(0, 0, true);
        return true;
    }
    return input.key(code, (event.modifiers & platform::shiftKey) != 0);
}

bool Editor::InputSide::beginResize(int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (!editor.frame || fx < resizeGrip.x || fx >= resizeGrip.right() || fy < resizeGrip.y ||
        fy >= resizeGrip.bottom())
        return false;
    if (editor.state.dragParam >= 0) editor.input.endDrag();
    editor.input.closeMenu();
    editor.state.resizeStartX = editor.lastPress.screenX;
    editor.state.resizeStartY = editor.lastPress.screenY;
    editor.state.resizing = true;
    editor.state.resizeStartWidth = editor.state.width;
    return true;
}

std::uint64_t Editor::InputSide::now() const { return platform::tickCountMs(); }

void Editor::InputSide::releasePointer() {
    if (editor.window) editor.window->releasePointer();
}

void Editor::InputSide::focusWindow() {
    if (editor.window) editor.window->takeFocus();
}

// The target of the items the editor adds to the host's context menu. The host may keep it as long
// as it likes; it keeps the editor alive, and acts on the editor as it is when an item is chosen.
class Editor::MenuTarget final : public IContextMenuTarget, public Ref<MenuTarget> {
public:
    MenuTarget(Editor& e, int c, int atX, int atY) noexcept : editor(&e), control(c), x(atX), y(atY) {}

    tresult queryInterface(const char* queried, void** obj) override {
        return answerQuery(queried, obj, {{IContextMenuTarget::iid, this}, {FUnknown::iid, this}});
    }
    uint32 addRef() override { return inc(); }
    uint32 release() override { return dec(); }

    tresult executeMenuItem(int32 tag) override {
        if (!editor->window) return kResultFalse;
        if (tag == 1 && dialParam(control)) {
            editor->input.openPopup(control, x, y);
            editor->input.beginValue();
            return kResultOk;
        }
        if (tag == 2 && control >= 0 && control < paramCount) {
            editor->input.adjust(control, defaults[static_cast<std::size_t>(control)]);
            return kResultOk;
        }
        return kResultFalse;
    }

private:
    friend class Ref<MenuTarget>;
    ~MenuTarget() = default;
    IPtr<Editor> editor;
    int control, x, y;
};

bool Editor::InputSide::hostMenu(int control, int x, int y) {
    IComponentHandler* handler = editor.controller->handler();
    IPtr<IComponentHandler3> menus =
        handler ? query<IComponentHandler3>(handler) : IPtr<IComponentHandler3>{};
    if (!menus || control < 0 || control >= paramCount) return false;
    const ParamID id = paramIdBase + static_cast<ParamID>(control);
    const IPtr<IContextMenu> menu = IPtr<IContextMenu>::adopt(menus->createContextMenu(&editor, &id));
    menus.reset();
    if (!menu) return false;
    const IPtr<MenuTarget> target =
        IPtr<MenuTarget>::adopt(new (std::nothrow) MenuTarget(editor, control, x, y));
    if (target) {
        IContextMenuItem item{};
        if (dialParam(control)) {
            copy(item.name, u"Enter value");
            item.tag = 1;
            menu->addItem(item, target.get());
        }
        item = IContextMenuItem{};
        copy(item.name, u"Reset to default");
        item.tag = 2;
        menu->addItem(item, target.get());
    }
    const int32 px = static_cast<int32>(std::lround(editor.state.width * x / 648.0));
    const int32 py = static_cast<int32>(std::lround(editor.state.height * y / 444.0));
    return menu->popup(px, py) == kResultOk;
}

// One dialog at a time: a request while one is open does nothing. The library folder is made
// before the dialog opens it; when that fails the chosen file is still saved or loaded.
void Editor::InputSide::userPreset(bool save) {
    if (!editor.window || (editor.dialog && editor.dialog->open())) return;
    const IPtr<Editor> keep(&editor);  // a modal dialog runs the host's messages: removal may come
    editor.dialog.reset();
    try {
        std::filesystem::path directory;
        try {
            directory = userPresetDirectory();
            if (!directory.empty()) std::filesystem::create_directories(directory);
        } catch (...) { directory.clear(); }
        editor.dialogEvents.save = save;
        editor.dialogEvents.directory = std::move(directory);
        const platform::PresetDialogRequest request{save, editor.dialogEvents.directory, editor.parentWindow};
        editor.dialog = platform::openPresetDialog(request, editor.dialogEvents, editor.loop.get());
    } catch (...) { editor.input.setPresetNote(u"Could not open preset dialog"); }
}

// The answer comes on the UI thread; a window closed meanwhile drops it.
void Editor::DialogEvents::presetDialogDone(platform::DialogOutcome outcome,
                                            const std::filesystem::path& file) {
    if (outcome == platform::DialogOutcome::refused)
        return editor.input.setPresetNote(u"Could not open preset dialog");
    if (outcome == platform::DialogOutcome::cancelled || !editor.window) return;
    editor.input.userPresetChosen(save, file, directory);
}

void Editor::WindowEvents::wheel(int x, int y, float steps) {
    editor.input.windowWheel(baseX(x, editor.state.width), baseY(y, editor.state.height), steps);
}

// The pointer's travel projected onto the window's diagonal gives the new width; the window itself
// changes only when the host answers with onSize.
void Editor::resizeTo(int screenX, int screenY) {
    const double dx = screenX - state.resizeStartX, dy = screenY - state.resizeStartY;
    const long change = std::lround((dy * 0.6851851851851852 + dx) / 1.4694787379972567);
    const int width = static_cast<int>(
        std::clamp<long>(state.resizeStartWidth + change, sizes.minWidth(), sizes.maxWidth()));
    const int height = heightForWidth(width);
    if (width == state.width && height == state.height) return;
    const IPtr<IPlugFrame> host = frame;
    ViewRect size{0, 0, width, height};
    host->resizeView(this, &size);
}

void Editor::WindowEvents::paint(motion::ui::Graphics& graphics, std::uint64_t now) {
    if (!editor.pictures) return;
    editor.repaint.forget();
    paintFrame(graphics, editor.state, *editor.controller, *editor.pictures, now);
    editor.state.lastFrame = frameState(editor.state, *editor.controller, now);
    editor.state.lastFrameValid = true;
}

// A frame of another size than the state's (the window took a size the editor has not yet) is
// painted whole, stretched, as paint() does.
void Editor::WindowEvents::update(motion::ui::Bitmap& bitmap, bool held, std::uint64_t now,
                                  std::vector<motion::ui::PixelRect>& changed) {
    if (!editor.pictures) return;
    if (bitmap.width() != editor.state.width || bitmap.height() != editor.state.height) {
        platform::WindowClient::update(bitmap, held, now, changed);
        return;
    }
    editor.repaint.paint(bitmap, held, editor.state, *editor.controller, *editor.pictures, now, changed);
    editor.state.lastFrame = frameState(editor.state, *editor.controller, now);
    editor.state.lastFrameValid = true;
}

void Editor::WindowEvents::focusChanged(bool focused) {
    editor.state.windowFocused = focused;
    editor.invalidate();
}

void Editor::WindowEvents::pointerLeft() { editor.input.leave(); }

}  // namespace saturate
