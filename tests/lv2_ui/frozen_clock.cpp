#include "tests/lv2_ui/frozen_clock.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace saturate::test {
namespace {

std::atomic<bool> frozen{false};
std::atomic<std::uint64_t> frozenMs{0};

// The kernel's clock, asked directly: this may run anywhere, before static initialisation or
// inside a sanitizer's stopped world, where looking the C library's function up is not safe.
int realClock(clockid_t id, timespec* now) noexcept {
    return static_cast<int>(syscall(SYS_clock_gettime, id, now));
}

}  // namespace

void freezeClock(std::uint64_t ms) noexcept {
    frozenMs = ms;
    frozen = true;
}

void thawClock() noexcept { frozen = false; }

std::uint64_t realClockMs() noexcept {
    timespec now{};
    realClock(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace saturate::test

extern "C" int clock_gettime(clockid_t id, timespec* now) noexcept {
    using namespace saturate::test;
    if (id == CLOCK_MONOTONIC && frozen) {
        const std::uint64_t ms = frozenMs;
        now->tv_sec = static_cast<time_t>(ms / 1000u);
        now->tv_nsec = static_cast<long>(ms % 1000u) * 1000000L;
        return 0;
    }
    return realClock(id, now);
}
