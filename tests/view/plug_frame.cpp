/*
 * Plays the host for a view under test: registrations and resize requests go into lists, and no
 * handler runs until the test calls tick or pump. The lists hold handlers through IPtr. A handler
 * unregistered in the middle of a round keeps its place in that round's copy, so it is still
 * called if its turn has not come. Timer periods are stored for the test to read and do not decide
 * when a timer fires.
 */
#include "tests/view/plug_frame.h"

#if !defined(_WIN32)
#include <poll.h>
#endif

#include <algorithm>

namespace saturate::test {

using namespace vst;

IPtr<PlugFrame> PlugFrame::create(bool offerRunLoop) {
    return IPtr<PlugFrame>::adopt(new PlugFrame(offerRunLoop));
}

tresult PlugFrame::queryInterface(const char* queried, void** obj) {
    // FUnknown is a base of both interfaces, so the cast picks one path to it. Queries for
    // FUnknown must give the same pointer each time.
    auto* frame = static_cast<IPlugFrame*>(this);
    if (!offerRunLoop) return answerQuery(queried, obj, {{IPlugFrame::iid, frame}, {FUnknown::iid, frame}});
    return answerQuery(
        queried, obj,
        {{IPlugFrame::iid, frame}, {IRunLoop::iid, static_cast<IRunLoop*>(this)}, {FUnknown::iid, frame}});
}

tresult PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (!view || !newSize) return kInvalidArgument;
    requests.push_back(*newSize);
    return kResultOk;
}

tresult PlugFrame::registerEventHandler(IEventHandler* handler, int fd) {
    if (!handler || fd < 0) return kInvalidArgument;
    watched.push_back({IPtr<IEventHandler>(handler), fd});
    return kResultOk;
}

tresult PlugFrame::unregisterEventHandler(IEventHandler* handler) {
    // A handler registered twice has two entries, and one call removes both.
    const auto removed = std::erase_if(watched, [&](const Watch& w) { return w.handler.get() == handler; });
    return removed ? kResultOk : kResultFalse;
}

tresult PlugFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds) {
    if (!handler || milliseconds == 0) return kInvalidArgument;
    timed.push_back({IPtr<ITimerHandler>(handler), milliseconds});
    return kResultOk;
}

tresult PlugFrame::unregisterTimer(ITimerHandler* handler) {
    const auto removed = std::erase_if(timed, [&](const Timer& t) { return t.handler.get() == handler; });
    return removed ? kResultOk : kResultFalse;
}

// Handlers may unregister from inside their call, so each round works on a copy.
void PlugFrame::tick() {
    const std::vector<Timer> now = timed;
    for (const Timer& t : now) t.handler->onTimer();
}

#if defined(_WIN32)
void PlugFrame::pump(int) {}  // Windows hosts give a view no run loop
#else
void PlugFrame::pump(int waitMs) {
    for (int round = 0; round < 1000; ++round) {  // a descriptor stuck readable cannot hang a test
        const std::vector<Watch> now = watched;
        std::vector<pollfd> fds;
        for (const Watch& w : now) fds.push_back({w.fd, POLLIN, 0});
        if (fds.empty() || poll(fds.data(), fds.size(), waitMs) <= 0) return;
        // poll reports hang-ups and errors in revents unasked, so these reach the handler too.
        // Both lists share their indexes.
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents) now[i].handler->onFDIsSet(fds[i].fd);
    }
}
#endif

}  // namespace saturate::test
