#include "lv2/ui/idle_loop.h"

#include <poll.h>

#include <algorithm>

#include "platform/files.h"

namespace saturate::lv2 {

bool IdleLoop::watch(int fd, platform::LoopClient& client) {
    if (fd < 0) return false;
    for (const Watch& w : watches)
        if (w.client == &client) return false;
    watches.push_back({fd, &client});
    return true;
}

bool IdleLoop::startTimer(std::uint32_t periodMs, platform::LoopClient& client) {
    for (const Timer& t : timers)
        if (t.client == &client) return false;
    const std::uint32_t period = std::max<std::uint32_t>(periodMs, 1);
    timers.push_back({period, platform::tickCountMs() + period, &client});
    return true;
}

void IdleLoop::stop(platform::LoopClient& client) {
    std::erase_if(watches, [&](const Watch& w) { return w.client == &client; });
    std::erase_if(timers, [&](const Timer& t) { return t.client == &client; });
    ++stops;
}

// Clients are called by index and the lists re-read after each call: a client may stop itself, or
// close the window that owns another, from inside its call.
void IdleLoop::idle() noexcept {
    for (std::size_t i = 0; i < watches.size(); ++i) {
        pollfd fd{watches[i].fd, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const std::uint64_t before = stops;
        watches[i].client->readable(watches[i].fd);
        if (stops != before) break;  // the list changed under us: the rest waits for the next idle
    }
    const std::uint64_t now = platform::tickCountMs();
    for (std::size_t i = 0; i < timers.size(); ++i) {
        if (now < timers[i].due) continue;
        // A host that idles rarely gets one tick, not a burst of the ones it missed.
        timers[i].due = now + timers[i].period;
        const std::uint64_t before = stops;
        timers[i].client->timer();
        if (stops != before) break;
    }
}

}  // namespace saturate::lv2
