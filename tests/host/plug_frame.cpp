/*
 * Plays the host for an editor view by keeping lists of watched descriptors, timers and resize
 * requests. The view fills the first two through the run loop interface, and the test drives them
 * with tick(), pump() or run(). dispatch() does one poll and is the step shared by pump() and
 * run(). Nothing happens in the background: handlers run only inside these calls, on the caller's
 * thread.
 */
#include "tests/host/plug_frame.h"

#if !defined(_WIN32)
#include <poll.h>
#endif

#include <algorithm>
#include <thread>

namespace saturate::test {

using namespace vst;

IPtr<PlugFrame> PlugFrame::create(Options options) { return IPtr<PlugFrame>::adopt(new PlugFrame(options)); }

tresult PlugFrame::queryInterface(const char* queried, void** obj) {
    auto* frame = static_cast<IPlugFrame*>(this);
    if (!options.offerRunLoop)
        return answerQuery(queried, obj, {{IPlugFrame::iid, frame}, {FUnknown::iid, frame}});
    return answerQuery(
        queried, obj,
        {{IPlugFrame::iid, frame}, {IRunLoop::iid, static_cast<IRunLoop*>(this)}, {FUnknown::iid, frame}});
}

tresult PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (!view || !newSize) return kInvalidArgument;
    // Logged by value before the view is called, so the entry keeps the size as requested whatever
    // onSize does.
    requests.push_back(*newSize);
    return options.grantResize ? view->onSize(newSize) : kResultOk;
}

tresult PlugFrame::registerEventHandler(IEventHandler* handler, int fd) {
    if (!handler || fd < 0) return kInvalidArgument;
    watched.push_back({IPtr<IEventHandler>(handler), fd});
    return kResultOk;
}

tresult PlugFrame::unregisterEventHandler(IEventHandler* handler) {
    // Removes every entry of the handler, whichever descriptors it was registered for.
    const auto removed = std::erase_if(watched, [&](const Watch& w) { return w.handler.get() == handler; });
    return removed ? kResultOk : kResultFalse;
}

tresult PlugFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds) {
    if (!handler || milliseconds == 0) return kInvalidArgument;
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(milliseconds);
    timed.push_back({IPtr<ITimerHandler>(handler), milliseconds, due});
    return kResultOk;
}

tresult PlugFrame::unregisterTimer(ITimerHandler* handler) {
    const auto removed = std::erase_if(timed, [&](const Timer& t) { return t.handler.get() == handler; });
    return removed ? kResultOk : kResultFalse;
}

// Handlers may register or unregister from inside their call, so each round works on a copy.
void PlugFrame::tick() {
    const std::vector<Timer> round = timed;
    for (const Timer& t : round) t.handler->onTimer();
}

void PlugFrame::fireDueTimers() {
    const Clock::time_point now = Clock::now();
    const std::vector<Timer> round = timed;
    for (const Timer& t : round) {
        if (t.due > now) continue;
        // Rearmed before the call, and looked up by handler because earlier callbacks may have
        // changed the list. The next time counts from now: a 10 ms timer that is 35 ms late fires
        // once and is next due 10 ms from now, with no burst to catch up.
        for (Timer& kept : timed)
            if (kept.handler.get() == t.handler.get())
                kept.due = now + std::chrono::milliseconds(kept.period);
        t.handler->onTimer();
    }
}

#if defined(_WIN32)
// Windows hosts give a view no run loop: nothing is ever watched there.
bool PlugFrame::dispatch(int) { return false; }
#else
bool PlugFrame::dispatch(int waitMs) {
    const std::vector<Watch> round = watched;
    std::vector<pollfd> fds;
    for (const Watch& w : round) fds.push_back({w.fd, POLLIN, 0});
    // With nothing to watch this returns at once without waiting. A timeout and a poll error both
    // count as nothing readable.
    if (fds.empty() || poll(fds.data(), fds.size(), waitMs) <= 0) return false;
    for (std::size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents) round[i].handler->onFDIsSet(fds[i].fd);
    return true;
}
#endif

void PlugFrame::pump(int waitMs) {
    for (int round = 0; round < 1000; ++round)  // a descriptor stuck readable cannot hang a test
        if (!dispatch(waitMs)) return;
}

void PlugFrame::run(Clock::time_point until) {
    for (;;) {
        Clock::time_point wake = until;
        for (const Timer& t : timed) wake = std::min(wake, t.due);
        // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the timer is due. The
        // lower bound of zero matters because poll() takes a negative timeout as waiting forever.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(std::max(wake - Clock::now(), Clock::duration{}));
        if (watched.empty()) {
            // dispatch() would return immediately here, so the thread sleeps until the next timer
            // or the end.
            if (wait.count() > 0) std::this_thread::sleep_for(wait);
        } else {
            dispatch(static_cast<int>(wait.count()));
        }
        // Runs before the end test, so a timer due exactly at until still fires, and an until
        // already past gets one round.
        fireDueTimers();
        if (Clock::now() >= until) return;
    }
}

}  // namespace saturate::test
