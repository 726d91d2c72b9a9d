// One instance of the LV2 UI (ui:X11UI): the editor's view (editor/editor_view.h) embedded in the
// host's parent window, over the UI's model (lv2/ui/ui_model.h). LV2 gives a UI no run loop: the
// window's connection and repaint timer run from the host's idle calls (lv2/ui/idle_loop.h). Sizes
// go both ways through ui:resize: the editor's own (its grip, a new scale) are told to the host and
// taken at once, the host's are fitted to the design's aspect and range. The host's scale factor
// (ui:scaleFactor, at instantiation or later through the options interface) sets the scale; without
// one the view takes the desktop's. Everything runs on the host's UI thread.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <memory>

#include "editor/editor_host.h"
#include "editor/editor_view.h"
#include "lv2/ui/idle_loop.h"
#include "lv2/ui/ui_model.h"

namespace saturate::lv2 {

class Ui {
public:
    // Null when the host does not give what a UI needs (a parent window, a URID map, a write
    // function), names another plug-in, or the window cannot open.
    static std::unique_ptr<Ui> create(const char* plugin, LV2UI_Write_Function write,
                                      LV2UI_Controller controller,
                                      const LV2_Feature* const* features) noexcept;
    ~Ui();
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // The editor's window, which the host embeds.
    LV2UI_Widget widget() const noexcept;
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) noexcept;
    // One idle call: the window's events and its repaint timer. Always 0: the UI closes only when the
    // host cleans it up.
    int idle() noexcept;
    // The host gives the UI a size (the ui:resize interface): 0 when taken.
    int hostResize(int width, int height) noexcept;
    // The options interface: the scale factor may change while the UI is open.
    std::uint32_t setOptions(const LV2_Options_Option* options) noexcept;

private:
    Ui(const UiHostPorts& ports, LV2_URID_Map& map, const LV2UI_Resize* resize) noexcept;

    // The view's requests: sizes go to the host's ui:resize; there is no host menu.
    class ViewHost final : public EditorHost {
    public:
        explicit ViewHost(Ui& u) noexcept : ui(u) {}
        void requestResize(int width, int height) override;
        bool parameterMenu(const MenuPlace&) override { return false; }

    private:
        Ui& ui;
    };

    // Takes the scale factor among the options, if there is one the view accepts.
    bool takeScale(const LV2_Options_Option* options) noexcept;
    void tellSize() noexcept;

    LV2_URID scaleFactor = 0, atomFloat = 0;
    const LV2UI_Resize* hostResizes;
    IdleLoop loop;
    UiModel model;
    ViewHost viewHost{*this};
    EditorView view{model, viewHost};  // before the loop and model it uses go
};

}  // namespace saturate::lv2
