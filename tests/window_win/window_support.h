// A host for the editor's window in tests: a top-level window standing in for the host's frame,
// recording the Space keys relayed to it, a client recording what the window reports, and a message
// pump. Needs an X server under Wine (DISPLAY set).
#pragma once

#include "draw/bitmap.h"
#include "draw/graphics.h"
#include "platform/editor_window.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef near
#undef far

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace windowtest {

using namespace saturate::platform;

struct Posted {
    UINT message;
    WPARAM key;
    LPARAM flags;
    friend bool operator==(const Posted&, const Posted&) = default;
};

// The program's one top-level window, shown at first use and kept to the end: under Wine without a
// window manager, hiding or destroying a shown top-level window waits seconds for one.
HWND stage();

// A host's window, a child of the stage unless told otherwise, recording the key messages it gets
// and the ticks of its own timer (the test's clock).
class HostWindow {
public:
    explicit HostWindow(int width = 1000, int height = 700, HWND parent = stage());
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND get() const noexcept { return window; }
    std::uintptr_t handle() const noexcept { return reinterpret_cast<std::uintptr_t>(window); }
    // Destroys the window now (as a host closing its frame would).
    void destroy();
    // Pumps until every message posted to this window so far has arrived.
    void flushPosted();
    // Pumps until this window's own timer with the given period ticked `count` times.
    void waitTicks(int count, UINT periodMs);

    std::vector<Posted> keys;
    int ownTicks = 0;
    bool marker = false;

private:
    static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
    HWND window = nullptr;
};

// Records everything the window reports; paints with `painter` (a plain fill by default).
class RecordingClient final : public WindowClient {
public:
    void paint(motion::ui::Graphics& graphics, std::uint64_t now) override;
    void tick() override { ++ticks; }
    void focusChanged(bool focused) override { focusReports.push_back(focused); }
    void pointerLeft() override { ++leaves; }
    void captureLost() override { ++lostCaptures; }
    void destroyed() override {
        ++destructions;
        if (whenDestroyed) whenDestroyed();
    }
    void pointer(const PointerEvent& e) override { pointers.push_back(e); }
    void wheel(int x, int y, float steps) override { wheels.push_back({x, y, steps}); }
    bool key(const KeyEvent& e) override {
        keys.push_back(e);
        return true;
    }

    struct Wheel {
        int x, y;
        float steps;
    };
    motion::ui::Argb fill = 0xFF2080C0;
    std::function<void(motion::ui::Graphics&)> painter;
    std::function<void()> whenDestroyed;
    int paints = 0;
    std::uint64_t lastPaintTick = 0;
    int ticks = 0;
    std::vector<bool> focusReports;
    int leaves = 0;
    int lostCaptures = 0;
    int destructions = 0;
    std::vector<PointerEvent> pointers;
    std::vector<Wheel> wheels;
    std::vector<KeyEvent> keys;
};

// Dispatches messages until `done` holds; false when it did not within a generous bound, so a
// broken window fails the test instead of hanging it.
bool pumpUntil(const std::function<bool()>& done);

// The window's pixels as 0x00RRGGBB words, read back through a device context: from the screen
// (`fromScreen`) or painted on request into a memory bitmap (WM_PRINTCLIENT).
motion::ui::Bitmap capture(HWND window, bool fromScreen);

// The thread's keyboard state with the given keys held, restored when it goes.
class HeldKeys {
public:
    explicit HeldKeys(std::span<const int> virtualKeys);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved[256]{};
};

}  // namespace windowtest
