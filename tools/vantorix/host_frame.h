// The host's side of an editor view on Linux: a plug frame that offers the view a run loop. The
// loop watches descriptors with poll() and fires timers by the clock, for as long as run() is told;
// a resize the view asks for is granted by handing the size back to the view's onSize.
#pragma once

#include <chrono>
#include <vector>

#include "vst/interfaces.h"
#include "vst/ref.h"

namespace saturate::cli {

class HostFrame final : public vst::IPlugFrame, public vst::IRunLoop, public vst::Ref<HostFrame> {
public:
    using Clock = std::chrono::steady_clock;

    static vst::IPtr<HostFrame> create();

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult resizeView(vst::IPlugView* view, vst::ViewRect* newSize) override;

    vst::tresult registerEventHandler(vst::IEventHandler* handler, int fd) override;
    vst::tresult unregisterEventHandler(vst::IEventHandler* handler) override;
    vst::tresult registerTimer(vst::ITimerHandler* handler, vst::uint64 milliseconds) override;
    vst::tresult unregisterTimer(vst::ITimerHandler* handler) override;

    // Hands readable descriptors to their handlers and fires the timers that fall due, until `until`.
    void run(Clock::time_point until);

    bool empty() const noexcept { return watched.empty() && timed.empty(); }

private:
    friend class vst::Ref<HostFrame>;
    HostFrame() = default;
    ~HostFrame() = default;

    struct Watch {
        vst::IPtr<vst::IEventHandler> handler;
        int fd;
    };
    struct Timer {
        vst::IPtr<vst::ITimerHandler> handler;
        Clock::duration period;
        Clock::time_point due;
    };
    void fireDueTimers();

    std::vector<Watch> watched;
    std::vector<Timer> timed;
};

}  // namespace saturate::cli
