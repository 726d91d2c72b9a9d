/*
 * Connects the plugin's editor to a VST 3 host's view calls. Size, key, wheel, focus and scale
 * calls are converted and passed to the editor, while resize requests and parameter menus go the
 * other way through ViewHost. When the frame offers a run loop, attached wraps it in a HostLoop,
 * which keeps one handler per client and must outlive the open editor. The frame therefore has to
 * be set before attached where an event loop is needed.
 */
#include "vst3/view/plug_view.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "editor/layout.h"
#include "vst3/view/host_keys.h"
#include "vst3/vst/platform.h"

namespace saturate {

using namespace vst;

namespace {

// One registration with the host's run loop. The host may hold it counted beyond our use, so
// stopping detaches it from its client instead of relying on its lifetime.
class LoopHandler final : public IEventHandler, public ITimerHandler, public Ref<LoopHandler> {
public:
    explicit LoopHandler(platform::LoopClient& c) noexcept : client(&c) {}

    tresult queryInterface(const char* queried, void** obj) override {
        // FUnknown is answered with the same base as IEventHandler, so the object has one identity
        // although it inherits FUnknown twice.
        auto* events = static_cast<IEventHandler*>(this);
        return answerQuery(queried, obj,
                           {{IEventHandler::iid, events},
                            {ITimerHandler::iid, static_cast<ITimerHandler*>(this)},
                            {FUnknown::iid, events}});
    }
    uint32 addRef() override { return inc(); }
    uint32 release() override { return dec(); }

    void onFDIsSet(int fd) override {
        // The client may call stop() from inside its callback, which drops the registration's
        // reference; held keeps this object alive until the method returns.
        const IPtr<LoopHandler> held(this);
        if (client) client->readable(fd);
    }
    void onTimer() override {
        const IPtr<LoopHandler> held(this);
        if (client) client->timer();
    }
    // After this a late callback from the host finds a null client and does nothing.
    void detach() noexcept { client = nullptr; }

private:
    friend class Ref<LoopHandler>;
    ~LoopHandler() = default;
    platform::LoopClient* client;
};

bool fitsInt32(std::int64_t v) noexcept {
    return v >= std::numeric_limits<int32>::min() && v <= std::numeric_limits<int32>::max();
}

}  // namespace

// The editor window's event loop over the host's IRunLoop.
class PlugView::HostLoop final : public platform::EventLoop {
public:
    explicit HostLoop(IPtr<IRunLoop> hostLoop) noexcept : runLoop(std::move(hostLoop)) {}
    // stop erases the entry of the client it is given, so the list shrinks on each pass until none
    // is left.
    ~HostLoop() {
        while (!registrations.empty()) stop(*registrations.back().client);
    }
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    bool watch(int fd, platform::LoopClient& client) override {
        Registration& r = registrationOf(client);
        // A client watches one descriptor at a time. A refused registration leaves watching false,
        // so it can be tried again and stop() will not undo it.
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
    // Undoes just what the flags say succeeded, then detaches the handler before the entry's
    // reference goes. Stopping an unknown client does nothing.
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
    // One handler per client serves both its descriptor and its timer.
    struct Registration {
        platform::LoopClient* client;
        IPtr<LoopHandler> handler;
        bool watching = false;
        bool timing = false;
    };
    // Finds the client's entry or adds one. The reference may dangle once the list grows or
    // shrinks, so it must not be kept.
    Registration& registrationOf(platform::LoopClient& client) {
        for (Registration& r : registrations)
            if (r.client == &client) return r;
        return registrations.emplace_back(
            Registration{&client, IPtr<LoopHandler>::adopt(new LoopHandler(client))});
    }

    IPtr<IRunLoop> runLoop;
    std::vector<Registration> registrations;
};

PlugView::PlugView(Controller& owner) noexcept : controller(&owner) {}

// Covers a host that releases the view without calling removed; after an earlier removed it closes
// an editor that is already closed.
PlugView::~PlugView() { removed(); }

tresult PlugView::queryInterface(const char* queried, void** obj) {
    auto* view = static_cast<IPlugView*>(this);
    return answerQuery(queried, obj,
                       {{IPlugView::iid, view},
                        {IPlugViewContentScaleSupport::iid, static_cast<IPlugViewContentScaleSupport*>(this)},
                        {FUnknown::iid, view}});
}

tresult PlugView::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, editorPlatformType) == 0 ? kResultTrue : kResultFalse;
}

// Linux hosts give a view no thread and no loop of its own: the frame's run loop is the only way the
// editor's window hears from its connection and its timer.
tresult PlugView::attached(void* parent, FIDString type) {
    if (!type || !parent || editor.isOpen() || std::strcmp(type, editorPlatformType) != 0)
        return kResultFalse;
    IPtr<IRunLoop> runLoop = query<IRunLoop>(frame.get());
    // A missing loop is an error only where the platform needs one; elsewhere the editor opens
    // with a null loop.
    if (platform::needsEventLoop() && !runLoop) return kResultFalse;
    try {
        if (runLoop) loop = std::make_unique<HostLoop>(std::move(runLoop));
    } catch (...) { return kResultFalse; }
    if (!editor.open(reinterpret_cast<std::uintptr_t>(parent), loop.get())) {
        // The loop may already exist here, so a failed open is cleaned up the same way as a normal
        // close.
        removed();
        return kResultFalse;
    }
    return kResultOk;
}

tresult PlugView::removed() {
    // Order matters: the editor was given a plain pointer to the loop, so it must close before the
    // loop is destroyed.
    editor.close();
    loop.reset();
    return kResultOk;
}

tresult PlugView::onWheel(float distance) { return editor.wheel(distance) ? kResultTrue : kResultFalse; }

tresult PlugView::onKeyDown(char16_t key, int16 keyCode, int16 modifiers) {
    return editor.key(hostKeyOf(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult PlugView::onKeyUp(char16_t, int16, int16) { return kResultFalse; }

tresult PlugView::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    const EditorView::Extent extent = editor.size();
    *size = {0, 0, extent.width, extent.height};
    return kResultOk;
}

// Sizes are differences of host coordinates, taken in 64 bits so no rectangle can overflow them.
tresult PlugView::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    return editor.setSize(std::int64_t{newSize->right} - newSize->left,
                          std::int64_t{newSize->bottom} - newSize->top)
               ? kResultOk
               : kResultFalse;
}

tresult PlugView::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    const EditorView::Extent fitting =
        editor.constrain(std::int64_t{rect->right} - rect->left, std::int64_t{rect->bottom} - rect->top);
    // The top left corner stays and the far edges move: left 100 and right 900 ask for 800, and a
    // fitting width of 780 gives right 880.
    const std::int64_t right = std::int64_t{rect->left} + fitting.width;
    const std::int64_t bottom = std::int64_t{rect->top} + fitting.height;
    // Near the 32-bit limit the new edge may not fit: left 2147483000 plus 800 exceeds 2147483647.
    // The call then fails with rect unchanged.
    if (!fitsInt32(right) || !fitsInt32(bottom)) return kResultFalse;
    rect->right = static_cast<int32>(right);
    rect->bottom = static_cast<int32>(bottom);
    return kResultOk;
}

tresult PlugView::setContentScaleFactor(float factor) {
    return editor.setScale(factor) ? kResultOk : kResultFalse;
}

tresult PlugView::onFocus(TBool focused) {
    editor.focus(focused != 0);
    return kResultOk;
}

tresult PlugView::setFrame(IPlugFrame* newFrame) {
    frame = IPtr<IPlugFrame>(newFrame);
    editor.setHostResizes(newFrame != nullptr);
    return kResultOk;
}

tresult PlugView::canResize() { return kResultTrue; }

void PlugView::ViewHost::requestResize(int width, int height) {
    // A counted copy, so the frame survives a setFrame call made while resizeView runs.
    const IPtr<IPlugFrame> host = view.frame;
    if (!host) return;
    ViewRect size{0, 0, width, height};
    host->resizeView(&view, &size);
}

// The target of the items the editor adds to the host's context menu. The host may keep it as long
// as it likes; it keeps the view alive, and acts on the editor as it is when an item is chosen.
class PlugView::MenuTarget final : public IContextMenuTarget, public Ref<MenuTarget> {
public:
    MenuTarget(PlugView& v, Param p, int atX, int atY) noexcept : view(&v), param(p), x(atX), y(atY) {}

    tresult queryInterface(const char* queried, void** obj) override {
        return answerQuery(queried, obj, {{IContextMenuTarget::iid, this}, {FUnknown::iid, this}});
    }
    uint32 addRef() override { return inc(); }
    uint32 release() override { return dec(); }

    tresult executeMenuItem(int32 tag) override {
        const bool done = tag == enterValueTag ? view->editor.enterValue(param, x, y)
                          : tag == resetTag    ? view->editor.resetToDefault(param)
                                               : false;
        return done ? kResultOk : kResultFalse;
    }

    static constexpr int32 enterValueTag = 1, resetTag = 2;

private:
    friend class Ref<MenuTarget>;
    ~MenuTarget() = default;
    IPtr<PlugView> view;
    Param param;
    int x, y;
};

bool PlugView::ViewHost::parameterMenu(const MenuPlace& place) {
    IComponentHandler* handler = view.controller->handler();
    IPtr<IComponentHandler3> menus =
        handler ? query<IComponentHandler3>(handler) : IPtr<IComponentHandler3>{};
    // False tells the caller that no host menu was shown, here because there is no handler or it
    // lacks IComponentHandler3.
    if (!menus) return false;
    const ParamID id = paramId(place.param);
    const IPtr<IContextMenu> menu = IPtr<IContextMenu>::adopt(menus->createContextMenu(&view, &id));
    menus.reset();
    if (!menu) return false;
    const IPtr<MenuTarget> target =
        IPtr<MenuTarget>::adopt(new (std::nothrow) MenuTarget(view, place.param, place.x, place.y));
    // If the target cannot be allocated, the menu still opens, without the editor's items.
    if (target) {
        IContextMenuItem item{};
        if (dialParam(place.param)) {
            copy(item.name, u"Enter value");
            item.tag = MenuTarget::enterValueTag;
            menu->addItem(item, target.get());
        }
        // Starts from a fresh item, so nothing of the first one carries over.
        item = IContextMenuItem{};
        copy(item.name, u"Reset to default");
        item.tag = MenuTarget::resetTag;
        menu->addItem(item, target.get());
    }
    // The popup takes the pixel position, while the target keeps x and y for enterValue.
    return menu->popup(place.pixelX, place.pixelY) == kResultOk;
}

}  // namespace saturate
