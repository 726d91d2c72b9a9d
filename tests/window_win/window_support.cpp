/*
 * Puts real windows on the screen for the tests and drives them from the test's own thread. Each
 * host is a child of the shared stage and records keys, timer ticks and a marker message through
 * its window procedure. None of that arrives until messages are dispatched, so the waiting helpers
 * all run through one pump with a time limit. Pixels come back through a memory bitmap, either
 * copied from the screen or painted on request.
 */
#include "window_support.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace windowtest {

namespace {

constexpr wchar_t hostClass[] = L"VantorixWindowTestHost";
// Tells the host's own clock from other timers in WM_TIMER.
constexpr UINT_PTR clockTimer = 7;
constexpr UINT markerMessage = WM_APP + 1;

// Runs for every host. Once the class exists a further registration fails and leaves it in place,
// so the result is not looked at.
void registerHostClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = hostClass;
    RegisterClassExW(&wc);
}

}  // namespace

HWND stage() {
    static const HWND top = [] {
        registerHostClass();
        // At 1100 x 800 it has room for the default 1000 x 700 host, which screen captures need.
        const HWND w = CreateWindowExW(0, hostClass, L"Stage", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1100, 800,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(w, SW_SHOW);
        SetForegroundWindow(w);
        UpdateWindow(w);
        return w;
    }();
    return top;
}

HostWindow::HostWindow(int width, int height, HWND parent) {
    registerHostClass();
    window = CreateWindowExW(0, hostClass, L"Host", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                             height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    // On failure `window` stays null, which callers can see through get().
    if (!window) return;
    // The pointer is stored before the procedure is switched, so the first message to reach
    // `procedure` already finds its object. Creation messages went to DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostWindow::procedure));
}

HostWindow::~HostWindow() { destroy(); }

void HostWindow::destroy() {
    if (!window) return;
    // Unlinking first sends the messages of the destruction to the default handling. The member is
    // null before DestroyWindow runs, so a second call, or the destructor later, returns at once.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(std::exchange(window, nullptr));
}

LRESULT CALLBACK HostWindow::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            self->keys.push_back({message, wParam, lParam});
            return 0;
        case WM_TIMER:
            // A timer with another id falls through to DefWindowProcW.
            if (wParam != clockTimer) break;
            ++self->ownTicks;
            return 0;
        case markerMessage:
            self->marker = true;
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Posted messages are taken out in the order they went in, so once the marker arrives everything
// posted before it has been handled.
void HostWindow::flushPosted() {
    marker = false;
    PostMessageW(window, markerMessage, 0, 0);
    pumpUntil([this] { return marker; });
}

void HostWindow::waitTicks(int count, UINT periodMs) {
    ownTicks = 0;
    SetTimer(window, clockTimer, periodMs, nullptr);
    pumpUntil([this, count] { return ownTicks >= count; });
    KillTimer(window, clockTimer);
}

void RecordingClient::paint(motion::ui::Graphics& graphics, std::uint64_t now) {
    ++paints;
    lastPaintTick = now;
    if (painter)
        painter(graphics);
    else
        graphics.clear(fill);
}

bool pumpUntil(const std::function<bool()>& done) {
    // Twenty seconds, in milliseconds.
    const ULONGLONG giveUp = GetTickCount64() + 20000;
    while (!done()) {
        if (GetTickCount64() > giveUp) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Checked after each message, so the rest of the queue stays untouched once the
            // condition holds.
            if (done()) return true;
        }
        // Sleeps until input comes, but for 5 ms at most, so the condition and the time limit keep
        // being checked.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

motion::ui::Bitmap capture(HWND window, bool fromScreen) {
    RECT area{};
    GetClientRect(window, &area);
    const int w = area.right, h = area.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, as the bitmap is read.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC memory = CreateCompatibleDC(nullptr);
    const HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    motion::ui::Bitmap result(w, h);
    // If any of the three could not be made, the bitmap is returned without pixels copied into it.
    if (memory && dib && bits) {
        const HGDIOBJ old = SelectObject(memory, dib);
        if (fromScreen) {
            const HDC dc = GetDC(window);
            BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
            ReleaseDC(window, dc);
        } else {
            SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        }
        // GDI may batch its drawing; it has to be finished before the bits are read directly.
        GdiFlush();
        std::memcpy(result.pixels(), bits, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        // GDI leaves the top byte without a dependable value, so it is cleared for comparison with
        // plain 0x00RRGGBB colours.
        for (int i = 0; i < w * h; ++i) result.pixels()[i] &= 0x00FFFFFFu;
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    return result;
}

HeldKeys::HeldKeys(std::span<const int> virtualKeys) {
    GetKeyboardState(saved);
    // Starts from the saved state, so other keys and toggles stay as they were. The high bit,
    // 0x80, marks a key as down, and the mask keeps the index inside the 256 entries.
    BYTE state[256];
    std::copy(std::begin(saved), std::end(saved), state);
    for (const int vk : virtualKeys) state[vk & 0xFF] = 0x80;
    SetKeyboardState(state);
}

HeldKeys::~HeldKeys() { SetKeyboardState(saved); }

}  // namespace windowtest
