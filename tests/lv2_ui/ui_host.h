// A small LV2 UI host, as the tests drive the editor: lilv finds the plug-in's UI in the built
// bundle and its binary, which is loaded with dlopen and asked for lv2ui_descriptor as hosts do.
// Each UI instance gets a parent window, the URID map, the host's touch, resize and options
// features (each may be left out), and a write function that records every write; the test makes
// the idle calls and the port events.
#pragma once

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lv2/ports.h"
#include "tests/lv2/lv2_host.h"

namespace saturate::test {

// The UI's binary, loaded once and kept loaded.
class UiLibrary {
public:
    explicit UiLibrary(Lv2World& world);
    ~UiLibrary();
    UiLibrary(const UiLibrary&) = delete;
    UiLibrary& operator=(const UiLibrary&) = delete;

    bool ok() const noexcept { return descriptor != nullptr; }
    const std::string& error() const noexcept { return problem; }

    std::string uiUri;       // as lilv lists it for the stereo plug-in
    std::string binaryPath;  // from its ui:binary
    std::string bundlePath;
    bool x11 = false;  // lilv calls it a ui:X11UI
    const LV2UI_Descriptor* descriptor = nullptr;

private:
    void* library = nullptr;
    std::string problem;
};

struct UiFeatures {
    bool parent = true, urids = true, touch = true, resize = true;
    float scale = 0.0f;  // the ui:scaleFactor option; 0 for none
};

class UiInstance {
public:
    struct Write {
        std::uint32_t port, format;
        std::vector<std::uint8_t> bytes;
        float value() const;  // a float write's value
        const LV2_Atom* atom() const { return reinterpret_cast<const LV2_Atom*>(bytes.data()); }
    };
    struct Touch {
        std::uint32_t port;
        bool grabbed;
    };
    struct Size {
        int width, height;
        friend bool operator==(const Size&, const Size&) = default;
    };

    UiInstance(Lv2World& world, const UiLibrary& library, std::uintptr_t parent, UiFeatures features = {},
               const char* pluginUri = nullptr);
    ~UiInstance();
    UiInstance(const UiInstance&) = delete;
    UiInstance& operator=(const UiInstance&) = delete;

    bool ok() const noexcept { return handle != nullptr; }
    std::uintptr_t widget() const noexcept { return window; }
    void close();

    int idle();
    // Idle calls every 10 ms for a while, as a host's UI loop makes them.
    void idleFor(int ms);
    void portEvent(std::uint32_t port, float value);
    void portEvent(std::uint32_t port, std::uint32_t format, const void* data, std::uint32_t size);
    // One atom on the notify port, as a host passes the instance's messages on.
    void notify(const LV2_Atom* atom);
    // The UI's interfaces, as extension_data answers them.
    int resize(int width, int height);
    std::uint32_t setScale(float factor);

    std::vector<Write> writes;
    std::vector<Touch> touches;
    std::vector<Size> resizes;  // what the UI told the host through the resize feature
    // Touches and float writes in the order they came: "touch P on", "write P", "touch P off".
    std::vector<std::string> log;
    int touchesOf(std::uint32_t port, bool grabbed) const;
    // The float writes to a port, in order.
    std::vector<float> valuesWritten(std::uint32_t port) const;

private:
    static void writeFunction(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                              std::uint32_t format, const void* buffer);

    Lv2World& world;
    const UiLibrary& library;
    LV2UI_Handle handle = nullptr;
    std::uintptr_t window = 0;
    float scaleValue = 0.0f;
    LV2UI_Touch touchFeature{};
    LV2UI_Resize resizeFeature{};
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
};

}  // namespace saturate::test
