// The host's side of an editor view: a plug frame with a run loop. Descriptors are watched with
// poll(); timers fire either by hand (tick(), so a test does not depend on the clock) or by the clock
// (run(), as a host's loop does). Resize requests are logged and, when the frame is told to grant
// them, handed back to the view's onSize as a host that accepts the size does.
#pragma once

#include <chrono>
#include <vector>

#include "vst3/vst/interfaces.h"
#include "vst3/vst/ref.h"

namespace saturate::test {

class PlugFrame final : public vst::IPlugFrame, public vst::IRunLoop, public vst::Ref<PlugFrame> {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        bool offerRunLoop = true;  // false: queryInterface refuses IRunLoop, as a host without one does
        bool grantResize = false;  // true: resizeView answers with the view's onSize
    };
    static vst::IPtr<PlugFrame> create(Options options);
    static vst::IPtr<PlugFrame> create() { return create(Options{}); }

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
    // Hands readable descriptors to their handlers and fires the timers that fall due, until `until`.
    void run(Clock::time_point until);

    struct Watch {
        vst::IPtr<vst::IEventHandler> handler;
        int fd;
    };
    struct Timer {
        vst::IPtr<vst::ITimerHandler> handler;
        vst::uint64 period;
        Clock::time_point due;
    };
    const std::vector<Watch>& watches() const { return watched; }
    const std::vector<Timer>& timers() const { return timed; }
    const std::vector<vst::ViewRect>& resizeRequests() const { return requests; }
    bool empty() const noexcept { return watched.empty() && timed.empty(); }

private:
    friend class vst::Ref<PlugFrame>;
    explicit PlugFrame(Options o) : options(o) {}
    ~PlugFrame() = default;

    void fireDueTimers();
    // Polls the watched descriptors for up to waitMs and hands the readable ones over; false when
    // none became readable.
    bool dispatch(int waitMs);

    Options options;
    std::vector<Watch> watched;
    std::vector<Timer> timed;
    std::vector<vst::ViewRect> requests;
};

}  // namespace saturate::test
