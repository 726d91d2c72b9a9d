// The host's side of an editor view as a test plays it: a plug frame that logs resize requests and,
// when asked to, offers a run loop that the test drives by hand. Descriptors are watched with
// poll(); timers fire only when the test calls tick(), so no test depends on the clock.
#pragma once

#include <cstdint>
#include <vector>

#include "vst/ref.h"

namespace saturate::test {

class PlugFrame final : public vst::IPlugFrame, public vst::IRunLoop, public vst::Ref<PlugFrame> {
public:
    // offerRunLoop false: queryInterface refuses IRunLoop, as a host without one does.
    static vst::IPtr<PlugFrame> create(bool offerRunLoop = true);

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult resizeView(vst::IPlugView* view, vst::ViewRect* newSize) override;

    vst::tresult registerEventHandler(vst::IEventHandler* handler, int fd) override;
    vst::tresult unregisterEventHandler(vst::IEventHandler* handler) override;
    vst::tresult registerTimer(vst::ITimerHandler* handler, vst::uint64 milliseconds) override;
    vst::tresult unregisterTimer(vst::ITimerHandler* handler) override;

    // Calls every registered timer once.
    void tick();
    // Hands readable descriptors to their handlers until none has become readable for waitMs.
    void pump(int waitMs = 100);

    struct Watch {
        vst::IPtr<vst::IEventHandler> handler;
        int fd;
    };
    struct Timer {
        vst::IPtr<vst::ITimerHandler> handler;
        vst::uint64 period;
    };
    const std::vector<Watch>& watches() const { return watched; }
    const std::vector<Timer>& timers() const { return timed; }
    const std::vector<vst::ViewRect>& resizeRequests() const { return requests; }

private:
    friend class vst::Ref<PlugFrame>;
    explicit PlugFrame(bool offer) : offerRunLoop(offer) {}
    ~PlugFrame() = default;

    bool offerRunLoop;
    std::vector<Watch> watched;
    std::vector<Timer> timed;
    std::vector<vst::ViewRect> requests;
};

}  // namespace saturate::test
