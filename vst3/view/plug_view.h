// The plug-in's view as a VST 3 host sees it (IPlugView): the door to the editor's view
// (editor/editor_view.h). It keeps the controller alive, hands the editor the host's parent window
// and an event loop over the frame's IRunLoop, checks the host's rectangles, takes the content scale
// (IPlugViewContentScaleSupport), and answers the editor's requests with the plug frame's
// resizeView and the component handler's context menus (IComponentHandler3).
#pragma once

#include <memory>

#include "editor/editor_host.h"
#include "editor/editor_view.h"
#include "vst3/controller/controller.h"
#include "vst3/vst/ref.h"

namespace saturate {

class PlugView final : public vst::IPlugView,
                       public vst::IPlugViewContentScaleSupport,
                       public vst::Ref<PlugView> {
public:
    explicit PlugView(Controller& owner) noexcept;

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult isPlatformTypeSupported(vst::FIDString type) override;
    vst::tresult attached(void* parent, vst::FIDString type) override;
    vst::tresult removed() override;
    vst::tresult onWheel(float distance) override;
    vst::tresult onKeyDown(char16_t key, vst::int16 keyCode, vst::int16 modifiers) override;
    vst::tresult onKeyUp(char16_t key, vst::int16 keyCode, vst::int16 modifiers) override;
    vst::tresult getSize(vst::ViewRect* size) override;
    vst::tresult onSize(vst::ViewRect* newSize) override;
    vst::tresult onFocus(vst::TBool state) override;
    vst::tresult setFrame(vst::IPlugFrame* newFrame) override;
    vst::tresult canResize() override;
    vst::tresult checkSizeConstraint(vst::ViewRect* rect) override;

    vst::tresult setContentScaleFactor(float factor) override;

private:
    friend class vst::Ref<PlugView>;
    ~PlugView();

    // The editor's requests, answered through the frame and the component handler.
    class ViewHost final : public EditorHost {
    public:
        explicit ViewHost(PlugView& v) noexcept : view(v) {}
        void requestResize(int width, int height) override;
        bool parameterMenu(const MenuPlace& place) override;
        void keepAlive() noexcept override { view.addRef(); }
        void letGo() noexcept override { view.release(); }

    private:
        PlugView& view;
    };
    class HostLoop;
    class MenuTarget;

    vst::IPtr<Controller> controller;
    vst::IPtr<vst::IPlugFrame> frame;
    ViewHost viewHost{*this};
    // Alive from attached to removed; the editor's window registers with it, so it outlives the view's
    // window.
    std::unique_ptr<HostLoop> loop;
    EditorView editor{*controller, viewHost};
};

}  // namespace saturate
