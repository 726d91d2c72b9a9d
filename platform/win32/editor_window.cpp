// The editor window on Windows: a child of the host's window with a window procedure of its own and
// a system timer, so it needs no loop from the host. Frames are painted into a premultiplied ARGB
// bitmap the window keeps; a paint asks the editor what changed and copies only those rectangles,
// and those the system found invalid, to the window; the background is never erased. The Space key is relayed
// to the host's transport (editor_relay.h).
#include "platform/editor_window.h"
#include "platform/files.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>
// <windows.h> defines these away as keywords of 16-bit C; the drawing kit's names use them.
#undef near
#undef far

#include <algorithm>
#include <utility>
#include <vector>

#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "platform/win32/editor_relay.h"

namespace saturate::platform {

bool clientAnimations() noexcept {
    BOOL on = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0)) return true;
    return on != FALSE;
}

bool needsEventLoop() noexcept { return false; }

namespace {

constexpr wchar_t className[] = L"VESKaudioVantorix_01";
constexpr wchar_t windowTitle[] = L"VESKaudio VANTORIX";
constexpr UINT_PTR repaintTimer = 1;
// Key-up of a key that was down: transition and previous-state bits, repeat count 1.
constexpr LPARAM releaseFlags = static_cast<LPARAM>(0xC0000001u);
constexpr LPARAM autoRepeatBit = LPARAM{1} << 30;
constexpr LPARAM altBit = LPARAM{1} << 29;

struct KeyName {
    WPARAM vk;
    Key key;
};
constexpr KeyName keyNames[] = {
    {VK_SPACE, Key::space},   {VK_TAB, Key::tab},        {VK_RETURN, Key::enter},
    {VK_ESCAPE, Key::escape}, {VK_BACK, Key::backspace}, {VK_DELETE, Key::del},
    {VK_LEFT, Key::left},     {VK_RIGHT, Key::right},    {VK_UP, Key::up},
    {VK_DOWN, Key::down},     {VK_HOME, Key::home},      {VK_END, Key::end},
    {VK_PRIOR, Key::pageUp},  {VK_NEXT, Key::pageDown},  {VK_APPS, Key::contextMenu},
};

Key keyOf(WPARAM vk) noexcept {
    for (const KeyName& k : keyNames)
        if (k.vk == vk) return k.key;
    return Key::other;
}

bool held(int vk) noexcept { return GetKeyState(vk) < 0; }

std::uint32_t heldModifiers() noexcept {
    std::uint32_t m = 0;
    if (held(VK_SHIFT)) m |= shiftKey;
    if (held(VK_CONTROL)) m |= controlKey;
    if (held(VK_MENU)) m |= altKey;
    if (held(VK_LWIN) || held(VK_RWIN)) m |= superKey;
    return m;
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The module holding the window procedure, so the class belongs to the plug-in, not to the host.
HINSTANCE ownModule() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&windowProc), &module);
    return module;
}

// Registered at every open and never unregistered, since other editors may still use it. A class of
// this name left by an unloaded copy of the module (same instance, another procedure) would send
// our messages into freed code, so it is replaced.
bool registerClass(HINSTANCE module) noexcept {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = className;
    if (RegisterClassExW(&wc)) return true;
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(module, className, &existing) && existing.lpfnWndProc == windowProc) return true;
    return UnregisterClassW(className, module) && RegisterClassExW(&wc);
}

// BeginPaint and EndPaint as one scope.
class PaintScope {
public:
    explicit PaintScope(HWND w) noexcept : window(w), dc(BeginPaint(w, &ps)) {}
    ~PaintScope() { EndPaint(window, &ps); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC get() const noexcept { return dc; }

private:
    HWND window;
    PAINTSTRUCT ps{};
    HDC dc;
};

class Win32Window final : public EditorWindow {
public:
    explicit Win32Window(WindowClient& c) noexcept : client(c) {}
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    bool create(const WindowPlace& place);

    bool resize(int w, int h) override;
    void invalidate() override;
    bool visible() const override { return window && IsWindowVisible(window); }
    bool focused() const override { return window && GetFocus() == window; }
    // Windows hosts hand the screen's scale to the view themselves.
    double desktopScale() const override { return 0.0; }
    std::uintptr_t handle() const override { return reinterpret_cast<std::uintptr_t>(window); }
    void releaseRelayedKeys() override { releaseRelaySpace(releaseFlags); }
    void releasePointer() override {
        if (window && GetCapture() == window) ReleaseCapture();  // reported as a capture change
    }
    void takeFocus() override {
        if (window && GetFocus() != window) SetFocus(window);
    }

    void adopt(HWND w) noexcept { window = w; }
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT destroy(HWND hwnd, WPARAM wParam, LPARAM lParam);

private:
    // Brings the kept frame up to date; the rectangles that changed are in `changedAreas`.
    bool refresh();
    void put(HDC dc, const motion::ui::PixelRect& area) const;
    void pointer(PointerEvent::Kind kind, int button, WPARAM wParam, LPARAM lParam, bool twice = false);
    void press(int button, WPARAM wParam, LPARAM lParam, bool twice = false);
    void releaseLeft(WPARAM wParam, LPARAM lParam);
    bool character(WPARAM unit);
    void relaySpaceDown(LPARAM lParam);
    void releaseRelaySpace(LPARAM lParam) noexcept;
    void loseCapture();
    bool reporting() const noexcept { return open && !closing; }

    WindowClient& client;
    HWND window = nullptr;
    HWND relayTarget = nullptr;  // host window owed the key-up of a relayed Space
    motion::ui::Bitmap frame;
    bool frameHeld = false;  // the bitmap holds the frame last painted
    std::vector<motion::ui::PixelRect> changedAreas;
    wchar_t highSurrogate = 0;  // first half of a character typed outside the basic plane
    bool open = false;          // creation finished: from here on its loss is reported
    bool closing = false;       // the owner destroys it: nothing more is reported
    bool releasing = false;     // our own release of the capture after a button up
    bool tracking = false;      // leaving the window will be reported
};

bool Win32Window::create(const WindowPlace& place) {
    const HINSTANCE module = ownModule();
    if (!module || !registerClass(module)) return false;
    const HWND created = CreateWindowExW(
        0, className, windowTitle, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, place.width,
        place.height, reinterpret_cast<HWND>(place.parent), nullptr, module, this);
    if (!created) return false;
    if (window != created) {  // not our procedure: the class was not ours after all
        DestroyWindow(created);
        return false;
    }
    open = true;
    return SetTimer(window, repaintTimer, place.timerPeriodMs, nullptr) != 0;
}

// When the destruction fails (another thread's window) the procedure is cut off from this object.
Win32Window::~Win32Window() {
    if (!window) return;
    closing = true;
    releaseRelaySpace(releaseFlags);
    KillTimer(window, repaintTimer);
    const HWND w = window;
    if (!DestroyWindow(w)) SetWindowLongPtrW(w, GWLP_USERDATA, 0);
    window = nullptr;
}

bool Win32Window::resize(int w, int h) {
    if (!window || w <= 0 || h <= 0) return false;
    if (!SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER)) return false;
    invalidate();
    return true;
}

// One pixel is enough to be sent a paint: the paint asks the editor what changed.
void Win32Window::invalidate() {
    if (!window) return;
    const RECT corner{0, 0, 1, 1};
    InvalidateRect(window, &corner, FALSE);
}

LRESULT Win32Window::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        // What the system wants shown again, then what the editor changed: both are copied, and
        // the changed rectangles join the update region so that the paint may draw there.
        RECT system{};
        const bool systemInvalid = GetUpdateRect(hwnd, &system, FALSE) != FALSE;
        const bool painted = refresh();
        if (painted)
            for (const motion::ui::PixelRect& area : changedAreas) {
                const RECT r{area.x, area.y, area.x + area.width, area.y + area.height};
                InvalidateRect(hwnd, &r, FALSE);
            }
        const PaintScope scope(hwnd);
        if (!scope.get() || !painted) return 0;
        for (const motion::ui::PixelRect& area : changedAreas) put(scope.get(), area);
        if (systemInvalid)
            put(scope.get(),
                {system.left, system.top, system.right - system.left, system.bottom - system.top});
        return 0;
    }
    case WM_PRINTCLIENT:
        if (wParam && refresh()) put(reinterpret_cast<HDC>(wParam), {0, 0, frame.width(), frame.height()});
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wParam != repaintTimer) break;
        if (reporting() && IsWindowVisible(hwnd)) client.tick();
        return 0;
    case WM_SETFOCUS:
        if (reporting()) client.focusChanged(true);
        break;
    case WM_KILLFOCUS:
        releaseRelaySpace(releaseFlags);
        if (reporting()) client.focusChanged(false);
        break;
    case WM_GETDLGCODE:
        // Characters are always wanted: the window cannot tell when typed entry is on.
        return wParam == VK_SPACE ? 0 : DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            relaySpaceDown(lParam);
            return 0;
        }
        if (client.key({true, keyOf(wParam), 0, heldModifiers()})) return 0;
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            releaseRelaySpace(lParam);
            return 0;
        }
        client.key({false, keyOf(wParam), 0, heldModifiers()});
        // The default turns the menu key's release into a menu request: its press already was one.
        if (wParam == VK_APPS) return 0;
        break;
    case WM_CHAR:
        if (character(wParam)) return 0;
        break;
    case WM_MOUSEMOVE:
        if (!tracking) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
            tracking = TrackMouseEvent(&track) != FALSE;
        }
        pointer(PointerEvent::Kind::move, 0, wParam, lParam);
        return 0;
    case WM_MOUSELEAVE:
        tracking = false;
        client.pointerLeft();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        press(1, wParam, lParam, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        press(2, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        press(3, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        releaseLeft(wParam, lParam);
        return 0;
    case WM_MBUTTONUP:
        pointer(PointerEvent::Kind::release, 2, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        pointer(PointerEvent::Kind::release, 3, wParam, lParam);
        return 0;
    // Right clicks reach the client as buttons; the default would hand the menu to the host. A menu
    // asked for from the keyboard (Shift+F10) comes at (-1, -1) and is the menu key.
    case WM_CONTEXTMENU:
        if (lParam == -1) client.key({true, Key::contextMenu, 0, heldModifiers()});
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();  // reported as a capture change
        else
            loseCapture();
        break;
    case WM_CAPTURECHANGED:
        if (!releasing && reinterpret_cast<HWND>(lParam) != hwnd) loseCapture();
        return 0;
    case WM_MOUSEWHEEL: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &at);
        client.wheel(at.x, at.y, static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The last message of the window. Reporting its loss may make the owner close this object, so
// nothing of it is touched after that.
LRESULT Win32Window::destroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    releaseRelaySpace(releaseFlags);
    window = nullptr;
    if (reporting()) {
        open = false;
        client.destroyed();
    }
    return DefWindowProcW(hwnd, WM_NCDESTROY, wParam, lParam);
}

bool Win32Window::refresh() {
    RECT area{};
    if (!GetClientRect(window, &area)) return false;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return false;
    bool held = frameHeld;
    if (frame.width() != w || frame.height() != h) {
        frame = motion::ui::Bitmap(w, h);
        held = false;
    }
    frameHeld = false;
    if (frame.empty()) return false;
    changedAreas.clear();
    client.update(frame, held, tickCountMs(), changedAreas);
    frameHeld = true;
    return true;
}

// Rows from the top, the area's first row first; the alpha byte is ignored, so the premultiplied
// words show as they are.
void Win32Window::put(HDC dc, const motion::ui::PixelRect& area) const {
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, frame.width());
    const int bottom = std::min(area.y + area.height, frame.height());
    if (right <= left || bottom <= top) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.width();
    info.bmiHeader.biHeight = -(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(bottom - top), left,
                      0, 0, static_cast<UINT>(bottom - top),
                      frame.pixels() +
                          static_cast<std::size_t>(top) * static_cast<std::size_t>(frame.width()),
                      &info, DIB_RGB_COLORS);
}

void Win32Window::pointer(PointerEvent::Kind kind, int button, WPARAM wParam, LPARAM lParam, bool twice) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT screen = at;
    ClientToScreen(window, &screen);
    std::uint32_t modifiers = heldModifiers() & (altKey | superKey);
    if (wParam & MK_SHIFT) modifiers |= shiftKey;
    if (wParam & MK_CONTROL) modifiers |= controlKey;
    client.pointer({kind, button, at.x, at.y, screen.x, screen.y, modifiers, twice});
}

// A press takes the keyboard focus; a left press also takes the pointer, so a drag keeps its moves
// outside the window and its button release.
void Win32Window::press(int button, WPARAM wParam, LPARAM lParam, bool twice) {
    if (GetFocus() != window) SetFocus(window);
    if (button == 1 && GetCapture() != window) SetCapture(window);
    pointer(PointerEvent::Kind::press, button, wParam, lParam, twice);
}

// The release itself ends the drag, so giving the capture back is not reported as its loss.
void Win32Window::releaseLeft(WPARAM wParam, LPARAM lParam) {
    if (GetCapture() == window) {
        releasing = true;
        ReleaseCapture();
        releasing = false;
    }
    pointer(PointerEvent::Kind::release, 1, wParam, lParam);
}

void Win32Window::loseCapture() {
    if (reporting()) client.captureLost();
}

// Typed text arrives in UTF-16 units; control characters come as keys, and Space is the host's.
bool Win32Window::character(WPARAM unit) {
    const auto u = static_cast<wchar_t>(unit);
    if (IS_HIGH_SURROGATE(u)) {
        highSurrogate = u;
        return true;
    }
    char32_t c = u;
    if (IS_LOW_SURROGATE(u)) {
        if (!highSurrogate) return false;
        c = 0x10000 + ((static_cast<char32_t>(highSurrogate) - 0xD800) << 10) + (c - 0xDC00);
    }
    highSurrogate = 0;
    if (c < 0x20 || c == 0x7F || c == U' ') return false;
    return client.key({true, Key::other, c, heldModifiers()});
}

// Space belongs to the host's transport: one plain press goes to the host window however long it
// repeats, and that window is owed the release.
void Win32Window::relaySpaceDown(LPARAM lParam) {
    if ((lParam & autoRepeatBit) || (lParam & altBit) || relayTarget) return;
    for (const int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
        if (held(vk)) return;
    const HWND target = transportTarget(window, inFlHost());
    if (target && PostMessageW(target, WM_KEYDOWN, VK_SPACE, lParam)) relayTarget = target;
}

void Win32Window::releaseRelaySpace(LPARAM lParam) noexcept {
    const HWND target = std::exchange(relayTarget, nullptr);
    if (belongsToThisProcess(target)) PostMessageW(target, WM_KEYUP, VK_SPACE, lParam);
}

// Nothing thrown by the client crosses into the system; a failed message gets default handling.
LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self) self->adopt(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        try {
            return self->destroy(hwnd, wParam, lParam);
        } catch (...) { return DefWindowProcW(hwnd, message, wParam, lParam); }
    }
    try {
        return self->handle(hwnd, message, wParam, lParam);
    } catch (...) { return DefWindowProcW(hwnd, message, wParam, lParam); }
}

}  // namespace

std::unique_ptr<EditorWindow> openEditorWindow(const WindowPlace& place, WindowClient& client, EventLoop*) {
    if (!place.parent || !IsWindow(reinterpret_cast<HWND>(place.parent)) || place.width <= 0 ||
        place.height <= 0)
        return nullptr;
    auto window = std::make_unique<Win32Window>(client);
    if (!window->create(place)) return nullptr;
    return window;
}

}  // namespace saturate::platform
