#include "tests/params/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> failing{0};
}  // namespace

namespace saturate::test {
FailingAllocation::FailingAllocation() noexcept { failing.fetch_add(1); }
FailingAllocation::~FailingAllocation() { failing.fetch_sub(1); }
}  // namespace saturate::test

// Replacements of the global allocation functions; the array and aligned forms keep their defaults,
// which forward to these or use their own matching pair.
void* operator new(std::size_t size) {
    if (failing.load() == 0)
        if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
