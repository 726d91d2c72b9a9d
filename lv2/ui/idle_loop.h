// The editor window's event loop in an LV2 UI: LV2 hosts give a UI no run loop, only idle calls
// (ui:idleInterface). Each idle() hands the watched descriptors that are readable to their clients
// and fires the timers that fell due; nothing blocks and nothing runs between idle calls.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/editor_window.h"

namespace saturate::lv2 {

class IdleLoop final : public platform::EventLoop {
public:
    bool watch(int fd, platform::LoopClient& client) override;
    bool startTimer(std::uint32_t periodMs, platform::LoopClient& client) override;
    void stop(platform::LoopClient& client) override;

    // One round, on the UI thread. A client may stop itself or another from inside its call.
    void idle() noexcept;
    bool empty() const noexcept { return watches.empty() && timers.empty(); }

private:
    struct Watch {
        int fd;
        platform::LoopClient* client;
    };
    struct Timer {
        std::uint32_t period;
        std::uint64_t due;
        platform::LoopClient* client;
    };
    std::vector<Watch> watches;
    std::vector<Timer> timers;
    std::uint64_t stops = 0;  // counts stop(): a round that sees it change re-reads the lists
};

}  // namespace saturate::lv2
