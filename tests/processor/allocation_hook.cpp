#include "tests/processor/allocation_hook.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTORIX_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTORIX_OWN_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && defined(__linux__) && !defined(VANTORIX_OWN_ALLOCATOR)
#define VANTORIX_REALTIME_HOOK 1
#endif

#ifdef VANTORIX_REALTIME_HOOK
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <memory>

// glibc's own allocator, under the names it exports for replacements to forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}
#endif

namespace saturate::test {

#ifdef VANTORIX_REALTIME_HOOK
namespace {

constexpr int stackDepth = 32;

// Thread-local so only the armed thread counts; the program's TLS block is static, so reading these
// allocates nothing.
thread_local bool armed = false;
thread_local bool inside = false;  // the stack capture itself may allocate or lock once
thread_local std::size_t allocated = 0;
thread_local std::size_t locked = 0;
thread_local const char* firstKind = nullptr;
thread_local std::size_t firstSize = 0;
thread_local void* firstStack[stackDepth];
thread_local int firstDepth = 0;

void note(std::size_t& counter, const char* kind, std::size_t size) noexcept {
    if (!armed || inside) return;
    inside = true;
    if (allocated + locked == 0) {
        firstKind = kind;
        firstSize = size;
        firstDepth = backtrace(firstStack, stackDepth);
    }
    ++counter;
    inside = false;
}

void noteAllocation(std::size_t size) noexcept { note(allocated, "allocation", size); }

// backtrace() loads the unwinder on its first call, which allocates: done once before any arming.
const bool unwinderLoaded = [] {
    void* frames[2];
    return backtrace(frames, 2) > 0;
}();

void* allocate(std::size_t size) {
    noteAllocation(size);
    if (void* p = __libc_malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteAllocation(size);
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

using LockFunction = int (*)(pthread_mutex_t*);

// The C library's pthread_mutex_lock, found on first use (the lookup neither locks a mutex through
// this hook nor needs one).
LockFunction libraryLock() noexcept {
    static std::atomic<LockFunction> found{nullptr};
    LockFunction f = found.load(std::memory_order_acquire);
    if (!f) {
        f = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
        found.store(f, std::memory_order_release);
    }
    return f;
}

}  // namespace

const char* RealtimeGuard::unavailableReason() noexcept {
    if (!unwinderLoaded) return "the stack unwinder could not be loaded";
    if (!libraryLock()) return "the C library's pthread_mutex_lock was not found";
    return nullptr;
}

RealtimeGuard::RealtimeGuard() noexcept {
    allocated = locked = 0;
    firstKind = nullptr;
    firstDepth = 0;
    armed = true;
}

RealtimeGuard::~RealtimeGuard() { armed = false; }

std::size_t RealtimeGuard::allocations() noexcept { return allocated; }
std::size_t RealtimeGuard::locks() noexcept { return locked; }

std::string RealtimeGuard::firstReport() {
    if (!firstKind) return {};
    std::string text = std::to_string(allocated) + " allocation(s), " + std::to_string(locked) +
                       " mutex lock(s); the first, " + firstKind +
                       (firstSize ? " of " + std::to_string(firstSize) + " bytes" : std::string()) +
                       ", from:\n";
    const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(firstStack, firstDepth),
                                                             &std::free);
    for (int k = 0; k < firstDepth; ++k) {
        char address[32];
        std::snprintf(address, sizeof address, "%p", firstStack[k]);
        text += std::string("  ") + (names ? names.get()[k] : address) + "\n";
    }
    return text + "(the module's own functions are hidden: addr2line -Cfe <file> <offset> names them)\n";
}

}  // namespace saturate::test

extern "C" {
void* malloc(std::size_t size) noexcept {
    saturate::test::noteAllocation(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    saturate::test::noteAllocation(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
    saturate::test::noteAllocation(size);
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    saturate::test::noteAllocation(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    saturate::test::noteAllocation(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    saturate::test::noteAllocation(size);
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* pointer) noexcept { __libc_free(pointer); }

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    saturate::test::note(saturate::test::locked, "mutex lock", 0);
    return saturate::test::libraryLock()(mutex);
}
}

void* operator new(std::size_t size) { return saturate::test::allocate(size); }
void* operator new[](std::size_t size) { return saturate::test::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return saturate::test::allocate(size);
    } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return saturate::test::allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return saturate::test::allocateAligned(size, alignment);
}
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free(pointer); }

#else

const char* RealtimeGuard::unavailableReason() noexcept {
#if defined(VANTORIX_OWN_ALLOCATOR)
    return "a sanitizer replaces the allocator in this build, so the hook cannot be installed";
#else
    return "the hook needs glibc on Linux (elsewhere a module's allocations cannot be intercepted)";
#endif
}

RealtimeGuard::RealtimeGuard() noexcept = default;
RealtimeGuard::~RealtimeGuard() = default;
std::size_t RealtimeGuard::allocations() noexcept { return 0; }
std::size_t RealtimeGuard::locks() noexcept { return 0; }
std::string RealtimeGuard::firstReport() { return {}; }

}  // namespace saturate::test

#endif
