// The UI library's one exported function, lv2ui_descriptor, and the C callbacks of the UI. No
// exception leaves the library: instantiate answers null on any failure.
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstring>

#include "lv2/identity.h"
#include "lv2/ui/editor_ui.h"

namespace saturate::lv2 {
namespace {

Ui* self(LV2UI_Handle handle) noexcept { return static_cast<Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* plugin, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    if (!widget) return nullptr;
    std::unique_ptr<Ui> ui = Ui::create(plugin, write, controller, features);
    if (!ui) return nullptr;
    *widget = ui->widget();
    return ui.release();
}

void cleanup(LV2UI_Handle h) { delete self(h); }

void portEvent(LV2UI_Handle h, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    self(h)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle h) { return self(h)->idle(); }

int resize(LV2UI_Feature_Handle h, int width, int height) { return self(h)->hostResize(width, height); }

std::uint32_t getOptions(LV2_Handle, LV2_Options_Option*) { return LV2_OPTIONS_ERR_UNKNOWN; }
std::uint32_t setOptions(LV2_Handle h, const LV2_Options_Option* options) {
    return self(h)->setOptions(options);
}

const void* extensionData(const char* uri) {
    static const LV2UI_Idle_Interface idling{idle};
    static const LV2UI_Resize resizing{nullptr, resize};
    static const LV2_Options_Interface options{getOptions, setOptions};
    if (!uri) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idling;
    if (std::strcmp(uri, LV2_UI__resize) == 0) return &resizing;
    if (std::strcmp(uri, LV2_OPTIONS__interface) == 0) return &options;
    return nullptr;
}

const LV2UI_Descriptor descriptor{uiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace saturate::lv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? &saturate::lv2::descriptor : nullptr;
}
