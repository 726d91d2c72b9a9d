#include "lv2/ui/editor_ui.h"

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <new>

#include "lv2/identity.h"

namespace saturate::lv2 {
namespace {

const void* featureData(const LV2_Feature* const* features, const char* uri) noexcept {
    for (; features && *features; ++features)
        if ((*features)->URI && std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    return nullptr;
}

}  // namespace

Ui::Ui(const UiHostPorts& ports, LV2_URID_Map& map, const LV2UI_Resize* resize) noexcept
    : scaleFactor(map.map(map.handle, LV2_UI__scaleFactor)), atomFloat(map.map(map.handle, LV2_ATOM__Float)),
      hostResizes(resize && resize->ui_resize ? resize : nullptr), model(ports, map) {}

Ui::~Ui() { view.close(); }

std::unique_ptr<Ui> Ui::create(const char* plugin, LV2UI_Write_Function write, LV2UI_Controller controller,
                               const LV2_Feature* const* features) noexcept {
    if (!plugin || (std::strcmp(plugin, stereoUri) != 0 && std::strcmp(plugin, monoUri) != 0)) return nullptr;
    if (!write) return nullptr;
    // The parent is an X11 window ID, never 0.
    const auto parent = reinterpret_cast<std::uintptr_t>(featureData(features, LV2_UI__parent));
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(featureData(features, LV2_URID__map)));
    if (!parent || !map || !map->map) return nullptr;
    UiHostPorts ports;
    ports.write = write;
    ports.controller = controller;
    ports.touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(featureData(features, LV2_UI__resize));

    std::unique_ptr<Ui> ui(new (std::nothrow) Ui(ports, *map, resize));
    if (!ui) return nullptr;
    ui->takeScale(static_cast<const LV2_Options_Option*>(featureData(features, LV2_OPTIONS__options)));
    ui->view.setHostResizes(ui->hostResizes != nullptr);
    if (!ui->view.open(parent, &ui->loop)) return nullptr;
    ui->tellSize();
    ui->model.askInstance();
    return ui;
}

LV2UI_Widget Ui::widget() const noexcept { return reinterpret_cast<LV2UI_Widget>(view.windowHandle()); }

void Ui::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer) noexcept {
    model.portEvent(port, size, format, buffer);
}

int Ui::idle() noexcept {
    loop.idle();
    return 0;
}

int Ui::hostResize(int width, int height) noexcept {
    const EditorView::Extent fitting = view.constrain(width, height);
    if (!view.setSize(fitting.width, fitting.height)) return 1;
    if (fitting.width != width || fitting.height != height) tellSize();
    return 0;
}

std::uint32_t Ui::setOptions(const LV2_Options_Option* options) noexcept {
    return takeScale(options) ? LV2_OPTIONS_SUCCESS : LV2_OPTIONS_ERR_BAD_KEY;
}

bool Ui::takeScale(const LV2_Options_Option* options) noexcept {
    bool taken = false;
    for (; options && (options->key != 0 || options->value); ++options) {
        if (options->key != scaleFactor || options->type != atomFloat || options->size != sizeof(float) ||
            !options->value)
            continue;
        float factor;
        std::memcpy(&factor, options->value, sizeof factor);
        taken = view.setScale(factor) || taken;
    }
    return taken;
}

void Ui::tellSize() noexcept {
    if (!hostResizes) return;
    const EditorView::Extent size = view.size();
    hostResizes->ui_resize(hostResizes->handle, size.width, size.height);
}

// The host's ui:resize answers nothing back: once it took the size, the view takes it too.
void Ui::ViewHost::requestResize(int width, int height) {
    if (!ui.hostResizes) return;
    if (ui.hostResizes->ui_resize(ui.hostResizes->handle, width, height) == 0) ui.view.setSize(width, height);
}

}  // namespace saturate::lv2
