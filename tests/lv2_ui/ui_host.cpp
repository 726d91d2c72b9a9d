#include "tests/lv2_ui/ui_host.h"

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "lv2/identity.h"

namespace saturate::test {

UiLibrary::UiLibrary(Lv2World& world) {
    const LilvPlugin* plugin = world.plugin(true);
    if (!plugin) {
        problem = "lilv finds no plug-in";
        return;
    }
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    const LilvNode* x11Class = world.node(LV2_UI__X11UI);
    LILV_FOREACH(uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        uiUri = lilv_node_as_uri(lilv_ui_get_uri(ui));
        x11 = lilv_ui_is_a(ui, x11Class);
        char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(ui)), nullptr);
        binaryPath = path ? path : "";
        bundlePath = bundle ? bundle : "";
        lilv_free(path);
        lilv_free(bundle);
        break;
    }
    lilv_uis_free(uis);
    if (binaryPath.empty()) {
        problem = "lilv finds no UI with a binary";
        return;
    }
    library = dlopen(binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        problem = dlerror();
        return;
    }
    using Entry = const LV2UI_Descriptor* (*)(std::uint32_t);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor"));
    if (!entry) {
        problem = "no lv2ui_descriptor";
        return;
    }
    for (std::uint32_t i = 0; const LV2UI_Descriptor* d = entry(i); ++i)
        if (d->URI && uiUri == d->URI) descriptor = d;
    if (!descriptor) problem = "lv2ui_descriptor lists no " + uiUri;
}

// The library stays loaded, as hosts keep a plug-in's libraries: its thread-local storage would
// otherwise outlive it in the thread that used it, which the leak checker trips over at exit.
UiLibrary::~UiLibrary() = default;

float UiInstance::Write::value() const {
    float v = 0.0f;
    if (bytes.size() == sizeof v) std::memcpy(&v, bytes.data(), sizeof v);
    return v;
}

UiInstance::UiInstance(Lv2World& w, const UiLibrary& lib, std::uintptr_t parent, UiFeatures wanted,
                       const char* pluginUri)
    : world(w), library(lib), scaleValue(wanted.scale) {
    touchFeature.handle = this;
    touchFeature.touch = [](LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
        auto* self = static_cast<UiInstance*>(h);
        self->touches.push_back({port, grabbed});
        self->log.push_back("touch " + std::to_string(port) + (grabbed ? " on" : " off"));
    };
    resizeFeature.handle = this;
    resizeFeature.ui_resize = [](LV2UI_Feature_Handle h, int width, int height) {
        static_cast<UiInstance*>(h)->resizes.push_back({width, height});
        return 0;
    };
    UridMap& map = world.urids;
    if (wanted.scale > 0.0f)
        options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(LV2_UI__scaleFactor), sizeof(float),
                           map.map(LV2_ATOM__Float), &scaleValue});
    options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    featureData.reserve(8);
    if (wanted.parent) featureData.push_back({LV2_UI__parent, reinterpret_cast<void*>(parent)});
    if (wanted.urids) featureData.push_back({LV2_URID__map, map.mapFeature()});
    if (wanted.touch) featureData.push_back({LV2_UI__touch, &touchFeature});
    if (wanted.resize) featureData.push_back({LV2_UI__resize, &resizeFeature});
    featureData.push_back({LV2_UI__idleInterface, nullptr});
    featureData.push_back({LV2_OPTIONS__options, options.data()});
    for (LV2_Feature& f : featureData) features.push_back(&f);
    features.push_back(nullptr);

    LV2UI_Widget widget = nullptr;
    handle = library.descriptor->instantiate(library.descriptor, pluginUri ? pluginUri : lv2::stereoUri,
                                             library.bundlePath.c_str(), writeFunction, this, &widget,
                                             features.data());
    window = reinterpret_cast<std::uintptr_t>(widget);
}

UiInstance::~UiInstance() { close(); }

void UiInstance::close() {
    if (handle) library.descriptor->cleanup(handle);
    handle = nullptr;
    window = 0;
}

void UiInstance::writeFunction(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                               std::uint32_t format, const void* buffer) {
    auto* self = static_cast<UiInstance*>(const_cast<void*>(controller));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    self->writes.push_back({port, format, std::vector<std::uint8_t>(bytes, bytes + size)});
    if (format == 0) self->log.push_back("write " + std::to_string(port));
}

int UiInstance::idle() {
    const auto* idling =
        static_cast<const LV2UI_Idle_Interface*>(library.descriptor->extension_data(LV2_UI__idleInterface));
    return handle && idling ? idling->idle(handle) : 1;
}

void UiInstance::idleFor(int ms) {
    for (int t = 0; t < ms; t += 10) {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void UiInstance::portEvent(std::uint32_t port, float value) { portEvent(port, 0, &value, sizeof value); }

void UiInstance::portEvent(std::uint32_t port, std::uint32_t format, const void* data, std::uint32_t size) {
    if (handle) library.descriptor->port_event(handle, port, size, format, data);
}

void UiInstance::notify(const LV2_Atom* atom) {
    portEvent(lv2::notifyPort, world.urids.map(LV2_ATOM__eventTransfer), atom,
              static_cast<std::uint32_t>(sizeof(LV2_Atom) + atom->size));
}

int UiInstance::resize(int width, int height) {
    const auto* resizing =
        static_cast<const LV2UI_Resize*>(library.descriptor->extension_data(LV2_UI__resize));
    return handle && resizing ? resizing->ui_resize(handle, width, height) : -1;
}

std::uint32_t UiInstance::setScale(float factor) {
    const auto* interface =
        static_cast<const LV2_Options_Interface*>(library.descriptor->extension_data(LV2_OPTIONS__interface));
    if (!handle || !interface) return LV2_OPTIONS_ERR_UNKNOWN;
    UridMap& map = world.urids;
    const LV2_Options_Option list[] = {{LV2_OPTIONS_INSTANCE, 0, map.map(LV2_UI__scaleFactor), sizeof factor,
                                        map.map(LV2_ATOM__Float), &factor},
                                       {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    return interface->set(handle, list);
}

int UiInstance::touchesOf(std::uint32_t port, bool grabbed) const {
    int n = 0;
    for (const Touch& t : touches) n += t.port == port && t.grabbed == grabbed;
    return n;
}

std::vector<float> UiInstance::valuesWritten(std::uint32_t port) const {
    std::vector<float> values;
    for (const Write& w : writes)
        if (w.port == port && w.format == 0) values.push_back(w.value());
    return values;
}

}  // namespace saturate::test
