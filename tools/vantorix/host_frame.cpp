/*
 * Runs the event handlers and timers of a plug-in's editor on the thread that calls run().
 * Registration fills two lists, `watched` and `timed`; run() sleeps in poll() until a descriptor
 * is ready, the next timer is due or the deadline comes, then calls the handlers. Nothing here
 * locks, so registration and run() belong on one thread.
 */
#include "tools/vantorix/host_frame.h"

#include <poll.h>

#include <algorithm>

namespace saturate::cli {

using namespace vst;

IPtr<HostFrame> HostFrame::create() { return IPtr<HostFrame>::adopt(new HostFrame()); }

tresult HostFrame::queryInterface(const char* queried, void** obj) {
    // FUnknown is answered with the IPlugFrame base, so a caller comparing identities gets the
    // same pointer each time.
    auto* frame = static_cast<IPlugFrame*>(this);
    return answerQuery(
        queried, obj,
        {{IPlugFrame::iid, frame}, {IRunLoop::iid, static_cast<IRunLoop*>(this)}, {FUnknown::iid, frame}});
}

tresult HostFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (!view || !newSize) return kInvalidArgument;
    return view->onSize(newSize);
}

tresult HostFrame::registerEventHandler(IEventHandler* handler, int fd) {
    if (!handler || fd < 0) return kInvalidArgument;
    watched.push_back({IPtr<IEventHandler>(handler), fd});
    return kResultOk;
}

tresult HostFrame::unregisterEventHandler(IEventHandler* handler) {
    // A handler may watch several descriptors; its entries go together, and kResultFalse means it
    // had none.
    const auto removed = std::erase_if(watched, [&](const Watch& w) { return w.handler.get() == handler; });
    return removed ? kResultOk : kResultFalse;
}

tresult HostFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds) {
    if (!handler || milliseconds == 0) return kInvalidArgument;
    const Clock::duration period = std::chrono::milliseconds(milliseconds);
    timed.push_back({IPtr<ITimerHandler>(handler), period, Clock::now() + period});
    return kResultOk;
}

tresult HostFrame::unregisterTimer(ITimerHandler* handler) {
    const auto removed = std::erase_if(timed, [&](const Timer& t) { return t.handler.get() == handler; });
    return removed ? kResultOk : kResultFalse;
}

// Handlers may register or unregister from inside their call, so each round works on a copy.
void HostFrame::fireDueTimers() {
    const Clock::time_point now = Clock::now();
    const std::vector<Timer> round = timed;
    for (const Timer& t : round) {
        if (t.due > now) continue;
        // The next due time counts from now, so a late timer fires once instead of catching up on
        // missed periods.
        for (Timer& kept : timed)
            if (kept.handler.get() == t.handler.get()) kept.due = now + kept.period;
        t.handler->onTimer();
    }
}

void HostFrame::run(Clock::time_point until) {
    for (;;) {
        Clock::time_point wake = until;
        for (const Timer& t : timed) wake = std::min(wake, t.due);
        const Clock::time_point now = Clock::now();
        // Rounded up: 0.4 ms cut to 0 would make poll() spin until the timer is due. A time
        // already past becomes 0.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(std::max(wake - now, Clock::duration{}));

        const std::vector<Watch> round = watched;
        std::vector<pollfd> fds;
        for (const Watch& w : round) fds.push_back({w.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), static_cast<int>(wait.count())) > 0)
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents) round[i].handler->onFDIsSet(fds[i].fd);
        fireDueTimers();
        // Tested after the work, so a deadline already past still gets one round.
        if (Clock::now() >= until) return;
    }
}

}  // namespace saturate::cli
