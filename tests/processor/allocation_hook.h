// Catches what must not happen on the audio thread, heap allocations and mutex locks, on the current
// thread while a guard is armed, also inside a loaded module: this test program replaces the global
// operator new and delete, the C allocation functions and pthread_mutex_lock, and a module resolves
// them to the program's definitions when it is loaded. Works with glibc on Linux only; elsewhere,
// and under a sanitizer that brings its own allocator, nothing is replaced and available() says why.
#pragma once

#include <cstddef>
#include <string>

namespace saturate::test {

class RealtimeGuard {
public:
    // The reason the hook cannot work in this build, or null when it can.
    static const char* unavailableReason() noexcept;
    static bool available() noexcept { return unavailableReason() == nullptr; }

    // Arms the hook for this thread; the destructor disarms it. Guards do not nest.
    RealtimeGuard() noexcept;
    ~RealtimeGuard();
    RealtimeGuard(const RealtimeGuard&) = delete;
    RealtimeGuard& operator=(const RealtimeGuard&) = delete;

    // Allocations and mutex locks seen on this thread since the last guard was armed.
    static std::size_t allocations() noexcept;
    static std::size_t locks() noexcept;
    // What the first of them was and its call stack (symbolised as far as the dynamic symbol tables
    // allow); empty when there was none. Call after the guard is gone: building the text allocates.
    static std::string firstReport();
};

}  // namespace saturate::test
