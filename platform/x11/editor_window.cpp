// The editor window on X11: a child of the host's window on a connection of its own, embedded as
// an XEmbed client, driven entirely from the host's event loop (the connection's descriptor and a
// timer). Frames are painted into a premultiplied ARGB bitmap the window keeps; only the rectangles
// the editor changed, and those the server reports exposed, are sent: through a shared memory image
// where the server offers MIT-SHM and takes our segment (not over a network), else with XPutImage.
// A 24- or 32-bit TrueColor visual takes the bitmap's words as they are.
#include "platform/editor_window.h"
#include "platform/files.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

// The drawing kit before Xlib, whose macros (Status, None, True) would otherwise rewrite it.
#include "draw/bitmap.h"
#include "draw/graphics.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/x11/xlib.h"

namespace saturate::platform {

// X has no desktop-wide switch for this.
bool clientAnimations() noexcept { return true; }

bool needsEventLoop() noexcept { return true; }

namespace {

using x11::ErrorTrap;

constexpr unsigned long eventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | EnterWindowMask |
                                    LeaveWindowMask | PointerMotionMask | ButtonPressMask |
                                    ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
constexpr unsigned heldModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
constexpr long xembedVersion = 0;
constexpr long xembedMapped = 1;

// Pixels are stored as 0xAARRGGBB words, which is this visual's layout.
bool takesArgbWords(const Visual* visual, int depth) noexcept {
    return visual && visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

std::uint32_t modifiersOf(unsigned state) noexcept {
    std::uint32_t m = 0;
    if (state & ShiftMask) m |= shiftKey;
    if (state & ControlMask) m |= controlKey;
    if (state & Mod1Mask) m |= altKey;
    if (state & Mod4Mask) m |= superKey;
    return m;
}

Key keyOf(KeySym sym) noexcept {
    switch (sym) {
    case XK_space:
        return Key::space;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return Key::tab;
    case XK_Return:
    case XK_KP_Enter:
        return Key::enter;
    case XK_Escape:
        return Key::escape;
    case XK_BackSpace:
        return Key::backspace;
    case XK_Delete:
    case XK_KP_Delete:
        return Key::del;
    case XK_Left:
    case XK_KP_Left:
        return Key::left;
    case XK_Right:
    case XK_KP_Right:
        return Key::right;
    case XK_Up:
    case XK_KP_Up:
        return Key::up;
    case XK_Down:
    case XK_KP_Down:
        return Key::down;
    case XK_Home:
    case XK_KP_Home:
        return Key::home;
    case XK_End:
    case XK_KP_End:
        return Key::end;
    case XK_Page_Up:
    case XK_KP_Page_Up:
        return Key::pageUp;
    case XK_Page_Down:
    case XK_KP_Page_Down:
        return Key::pageDown;
    case XK_Menu:
        return Key::contextMenu;
    default:
        return Key::other;
    }
}

// Latin-1 key symbols are their code points; the others carry theirs above 0x01000000.
char32_t characterOf(KeySym sym) noexcept {
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return U'0' + static_cast<char32_t>(sym - XK_KP_0);
    if (sym == XK_KP_Decimal || sym == XK_KP_Separator) return U'.';
    if (sym == XK_KP_Add) return U'+';
    if (sym == XK_KP_Subtract) return U'-';
    if (sym >= 0x20 && sym <= 0xFF && sym != 0x7F) return static_cast<char32_t>(sym);
    if (sym >= 0x01000100 && sym <= 0x0110FFFF) return static_cast<char32_t>(sym - 0x01000000);
    return 0;
}

// The desktop's Xft.dpi over the 96 dpi of the design, from the resource database the server
// holds for every client (the root window's RESOURCE_MANAGER, as the connection read it when it
// opened); 0 when there is none or its value is no positive number.
double xftScale(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 0.0;
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources);
    if (!database) return 0.0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr && value.size > 0) {
        const char* text = value.addr;
        const char* end = text + strnlen(text, value.size);
        while (text < end && (*text == ' ' || *text == '\t')) ++text;
        const auto [stop, error] = std::from_chars(text, end, dpi);
        if (error != std::errc{} || (stop != end && *stop != ' ' && *stop != '\t')) dpi = 0.0;
    }
    XrmDestroyDatabase(database);
    return std::isfinite(dpi) && dpi > 0.0 ? dpi / 96.0 : 0.0;
}

// An image of the window's size in a shared memory segment the server has attached; empty when the
// server offers no MIT-SHM, refuses the segment, or VANTORIX_X11_NO_SHM is set (for tests).
class SharedImage {
public:
    SharedImage() = default;
    SharedImage(Display* display, Visual* visual, int depth, int width, int height);
    ~SharedImage() { release(); }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    bool ready() const noexcept { return image != nullptr; }
    int width() const noexcept { return image ? image->width : 0; }
    int height() const noexcept { return image ? image->height : 0; }
    // The segment's pixels when its rows are packed, so that frames can be painted straight into it;
    // else null.
    std::uint32_t* packedPixels() const noexcept {
        return image && image->bytes_per_line == image->width * 4
                   ? reinterpret_cast<std::uint32_t*>(image->data)
                   : nullptr;
    }
    // Has the server show the area of the bitmap (the image's size), copied into the segment first
    // unless the bitmap lies in it.
    void put(Window window, GC gc, const motion::ui::Bitmap& frame, int x, int y, int w, int h);

private:
    void release() noexcept;
    Display* dpy = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
};

bool sharedMemoryOffered(Display* display) {
    const char* off = std::getenv("VANTORIX_X11_NO_SHM");
    if (off && *off) return false;
    return XShmQueryExtension(display) == True;
}

SharedImage::SharedImage(Display* display, Visual* visual, int depth, int width, int height) : dpy(display) {
    segment.shmid = -1;
    segment.shmaddr = reinterpret_cast<char*>(-1);
    if (!sharedMemoryOffered(display)) return;
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                            static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image || image->bits_per_pixel != 32) {
        release();
        return;
    }
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
                           IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        release();
        return;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
        release();
        return;
    }
    segment.readOnly = False;
    // A remote server cannot reach our memory: the attach fails there, which the trap catches.
    ErrorTrap trap(display);
    attached = XShmAttach(display, &segment) == True && trap.sync();
    // Marked for removal now: the segment goes away with the last detach, even if we crash.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) release();
}

void SharedImage::release() noexcept {
    if (attached) {
        ErrorTrap trap(dpy);
        XShmDetach(dpy, &segment);
        trap.sync();
        attached = false;
    }
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    segment.shmaddr = reinterpret_cast<char*>(-1);
    if (image) {
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
    }
}

void SharedImage::put(Window window, GC gc, const motion::ui::Bitmap& frame, int x, int y, int w, int h) {
    const auto row = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
    if (frame.pixels() != packedPixels())
        for (int line = y; line < y + h; ++line)
            std::memcpy(image->data + static_cast<std::size_t>(line) * image->bytes_per_line + x * 4,
                        frame.pixels() + static_cast<std::size_t>(line) * frame.width() + x, row);
    XShmPutImage(dpy, window, gc, image, x, y, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                 False);
}

class X11Window final : public EditorWindow, private LoopClient {
public:
    X11Window(x11::DisplayHandle d, WindowClient& c, EventLoop* l)
        : display(std::move(d)), client(c), loop(l) {}
    ~X11Window() override;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    bool create(const WindowPlace& place);

    bool resize(int w, int h) override;
    void invalidate() override;
    bool visible() const override;
    bool focused() const override { return hasFocus; }
    void releaseRelayedKeys() override;
    void releasePointer() override;
    void takeFocus() override;
    double desktopScale() const override { return dpiScale; }
    std::uintptr_t handle() const override { return window; }

private:
    void readable(int) override;
    void timer() override;

    void drain();
    void handle(XEvent& event);
    void key(XKeyEvent& event);
    void paint();
    void put(const motion::ui::PixelRect& area);
    void relay(XKeyEvent event);
    void releaseRelay();
    Display* dpy() const noexcept { return display.get(); }

    x11::DisplayHandle display;
    WindowClient& client;
    EventLoop* loop;
    Window parent = 0;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;  // our own, when the parent's visual does not take our pixels
    GC gc = nullptr;
    int width = 0, height = 0;
    motion::ui::Bitmap frame;
    bool frameHeld = false;  // the bitmap holds the frame last painted
    std::unique_ptr<SharedImage> shared;
    bool sharedRefused = false;  // the server would not share memory: XPutImage from now on
    std::vector<motion::ui::PixelRect> exposedAreas;
    std::vector<motion::ui::PixelRect> changedAreas;
    bool hasFocus = false;
    bool relaying = false;  // the parent got a Space press and is owed its release
    bool gone = false;      // destroyed from outside, with its parent
    bool mapped = true;     // mapped at creation; a host may unmap it (XEMBED)
    // The last left press, to tell a double click: its time and place.
    Time lastPress = 0;
    int lastPressX = 0, lastPressY = 0;
    bool lastPressWasDouble = false;
    double dpiScale = 0.0;
};

// Two left presses count as a double click within this time and distance, as desktops default.
constexpr Time doubleClickMs = 400;
constexpr int doubleClickDistance = 4;

bool X11Window::create(const WindowPlace& place) {
    ErrorTrap trap(dpy());
    parent = static_cast<Window>(place.parent);
    XWindowAttributes parentAttributes{};
    if (!XGetWindowAttributes(dpy(), parent, &parentAttributes) || !trap.sync()) return false;

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // every paint covers the whole window
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = static_cast<long>(eventMask);
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask;
    visual = parentAttributes.visual;
    depth = parentAttributes.depth;
    if (!takesArgbWords(visual, depth)) {
        XVisualInfo info{};
        if (!XMatchVisualInfo(dpy(), XScreenNumberOfScreen(parentAttributes.screen), 24, TrueColor, &info) ||
            !takesArgbWords(info.visual, info.depth))
            return false;
        visual = info.visual;
        depth = info.depth;
        colormap = XCreateColormap(dpy(), parent, visual, AllocNone);
        attributes.colormap = colormap;
        mask |= CWColormap;
    }
    dpiScale = xftScale(dpy());
    width = place.width;
    height = place.height;
    window = XCreateWindow(dpy(), parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           0, depth, InputOutput, visual, mask, &attributes);
    if (!trap.sync() || !window) return false;

    const Atom xembedInfo = XInternAtom(dpy(), "_XEMBED_INFO", False);
    const long info[2] = {xembedVersion, xembedMapped};
    XChangeProperty(dpy(), window, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    gc = XCreateGC(dpy(), window, 0, nullptr);
    if (!trap.sync() || !gc) return false;
    if (!loop->watch(ConnectionNumber(dpy()), *this) || !loop->startTimer(place.timerPeriodMs, *this))
        return false;
    // No round trip after mapping, so that the first Expose shows on the descriptor rather than
    // waiting unseen in Xlib's queue.
    XMapWindow(dpy(), window);
    XFlush(dpy());
    return true;
}

X11Window::~X11Window() {
    ErrorTrap trap(dpy());
    if (loop) loop->stop(*this);
    if (window && !gone) {
        releaseRelay();
        XDestroyWindow(dpy(), window);
    }
    shared.reset();
    if (gc) XFreeGC(dpy(), gc);
    if (colormap) XFreeColormap(dpy(), colormap);
    trap.sync();
    display.reset();
}

bool X11Window::resize(int w, int h) {
    if (gone || w <= 0 || h <= 0) return false;
    ErrorTrap trap(dpy());
    XResizeWindow(dpy(), window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!trap.sync()) return false;
    width = w;
    height = h;
    invalidate();
    return true;
}

// A cleared area of a window without background keeps its pixels and is reported back as exposed,
// so requests made anywhere turn into one paint from the event stream. One pixel is enough: the
// paint asks the editor what changed.
void X11Window::invalidate() {
    if (gone) return;
    ErrorTrap trap(dpy());
    XClearArea(dpy(), window, 0, 0, 1, 1, True);
    XFlush(dpy());
}

// Known from the event stream, without a round trip to the server on every tick. A window mapped
// under a hidden ancestor counts as visible: it gets no Expose, so it paints nothing anyway.
bool X11Window::visible() const { return !gone && mapped; }

void X11Window::releaseRelayedKeys() {
    if (gone) return;
    ErrorTrap trap(dpy());
    releaseRelay();
    XFlush(dpy());
}

void X11Window::releasePointer() {
    if (gone) return;
    ErrorTrap trap(dpy());
    XUngrabPointer(dpy(), CurrentTime);
    XFlush(dpy());
}

void X11Window::takeFocus() {
    if (gone || hasFocus) return;
    ErrorTrap trap(dpy());
    XSetInputFocus(dpy(), window, RevertToParent, CurrentTime);
    XFlush(dpy());
}

void X11Window::readable(int) {
    ErrorTrap trap(dpy());
    drain();
}

// Round trips (a resize) may leave events queued inside Xlib where the descriptor no longer
// shows them, so every tick also empties the queue.
void X11Window::timer() {
    ErrorTrap trap(dpy());
    if (!gone) client.tick();
    drain();
}

void X11Window::drain() {
    while (XPending(dpy()) > 0) {
        XEvent event;
        XNextEvent(dpy(), &event);
        handle(event);
    }
    if (!exposedAreas.empty() && !gone) paint();
    exposedAreas.clear();
    XFlush(dpy());
}

void X11Window::handle(XEvent& event) {
    if (event.xany.window != window) return;
    switch (event.type) {
    case Expose:
        exposedAreas.push_back({event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height});
        break;
    case MapNotify:
    case UnmapNotify:
        mapped = event.type == MapNotify;
        break;
    case ConfigureNotify:
        width = event.xconfigure.width;
        height = event.xconfigure.height;
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window != window) break;
        gone = true;
        relaying = false;
        client.destroyed();
        break;
    case FocusIn:
    case FocusOut: {
        if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) break;
        const bool in = event.type == FocusIn;
        if (!in) releaseRelay();
        if (in == hasFocus) break;
        hasFocus = in;
        client.focusChanged(in);
        break;
    }
    case LeaveNotify:
        // Another client taking the pointer during a drag ends the drag's implicit grab.
        if (event.xcrossing.mode == NotifyGrab)
            client.captureLost();
        else if (event.xcrossing.mode == NotifyNormal)
            client.pointerLeft();
        break;
    case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        client.pointer({PointerEvent::Kind::move, 0, m.x, m.y, m.x_root, m.y_root, modifiersOf(m.state)});
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        const bool down = event.type == ButtonPress;
        if (b.button == Button4 || b.button == Button5) {
            if (down) client.wheel(b.x, b.y, b.button == Button4 ? 1.0f : -1.0f);
        } else if (b.button <= Button3) {
            bool twice = false;
            if (down && b.button == Button1) {
                // A third press starts a new pair instead of making a second double click.
                twice = !lastPressWasDouble && lastPress != 0 && b.time - lastPress <= doubleClickMs &&
                        std::abs(b.x - lastPressX) <= doubleClickDistance &&
                        std::abs(b.y - lastPressY) <= doubleClickDistance;
                lastPress = b.time;
                lastPressX = b.x;
                lastPressY = b.y;
                lastPressWasDouble = twice;
            }
            client.pointer({down ? PointerEvent::Kind::press : PointerEvent::Kind::release,
                            static_cast<int>(b.button), b.x, b.y, b.x_root, b.y_root, modifiersOf(b.state),
                            twice});
        }
        break;
    }
    case KeyPress:
    case KeyRelease:
        key(event.xkey);
        break;
    default:
        break;
    }
}

// Space belongs to the host's transport: a plain press goes to the parent once, however long it
// auto-repeats, and its release follows; it never reaches the editor.
void X11Window::key(XKeyEvent& event) {
    char text[8];
    KeySym sym = NoSymbol;
    XLookupString(&event, text, sizeof text, &sym, nullptr);
    const bool down = event.type == KeyPress;
    if (sym != XK_space) {
        client.key({down, keyOf(sym), down ? characterOf(sym) : 0, modifiersOf(event.state)});
        return;
    }
    if (down) {
        if (relaying || (event.state & heldModifiers)) return;
        relay(event);
        relaying = true;
        return;
    }
    // Auto-repeat shows as a release followed at once by a press with the same time.
    if (XEventsQueued(dpy(), QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(dpy(), &next);
        if (next.type == KeyPress && next.xkey.keycode == event.keycode && next.xkey.time == event.time)
            return;
    }
    if (!relaying) return;
    relaying = false;
    relay(event);
}

void X11Window::relay(XKeyEvent event) {
    event.window = parent;
    event.subwindow = None;
    event.send_event = True;
    XEvent out{};
    out.xkey = event;
    XSendEvent(dpy(), parent, True, event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &out);
}

void X11Window::releaseRelay() {
    if (!relaying) return;
    relaying = false;
    XKeyEvent release{};
    release.type = KeyRelease;
    release.display = dpy();
    release.root = DefaultRootWindow(dpy());
    release.time = CurrentTime;
    release.keycode = XKeysymToKeycode(dpy(), XK_space);
    release.same_screen = True;
    relay(release);
}

void X11Window::paint() {
    if (width <= 0 || height <= 0) return;
    if (!sharedRefused && (!shared || shared->width() != width || shared->height() != height)) {
        frameHeld = false;  // the frame may lie in the segment that goes
        frame = {};
        shared.reset();
        shared = std::make_unique<SharedImage>(dpy(), visual, depth, width, height);
        sharedRefused = !shared->ready();
        if (sharedRefused) shared.reset();
    }
    // Painted in the shared segment where it can be: then nothing is copied on the way out.
    std::uint32_t* const inSegment = shared ? shared->packedPixels() : nullptr;
    bool held = frameHeld;
    if (frame.width() != width || frame.height() != height || (inSegment && frame.pixels() != inSegment)) {
        frame = inSegment ? motion::ui::Bitmap::over(inSegment, width, height)
                          : motion::ui::Bitmap(width, height);
        held = false;
    }
    frameHeld = false;
    if (frame.empty()) return;
    changedAreas.clear();
    client.update(frame, held, tickCountMs(), changedAreas);
    frameHeld = true;
    for (const motion::ui::PixelRect& area : changedAreas) put(area);
    for (const motion::ui::PixelRect& area : exposedAreas) put(area);
    // The server reads the shared segment later; it must be done before the next paint writes it.
    if (shared) XSync(dpy(), False);
}

void X11Window::put(const motion::ui::PixelRect& area) {
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, width), bottom = std::min(area.y + area.height, height);
    if (right <= left || bottom <= top) return;
    if (shared) return shared->put(window, gc, frame, left, top, right - left, bottom - top);
    constexpr int order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(frame.pixels());
    image.byte_order = order;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!XInitImage(&image)) return;
    XPutImage(dpy(), window, gc, &image, left, top, left, top, static_cast<unsigned>(right - left),
              static_cast<unsigned>(bottom - top));
}

}  // namespace

std::unique_ptr<EditorWindow> openEditorWindow(const WindowPlace& place, WindowClient& client,
                                               EventLoop* loop) {
    // Window ids have their top three of 32 bits clear; a larger handle would be cut down to some
    // other window on the way to the server.
    if (!place.parent || place.parent > 0x1FFFFFFFu || place.width <= 0 || place.height <= 0 || !loop)
        return nullptr;
    x11::DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) return nullptr;
    auto window = std::make_unique<X11Window>(std::move(display), client, loop);
    if (!window->create(place)) return nullptr;
    return window;
}

}  // namespace saturate::platform
