#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace saturate::platform {

namespace {

// Under the address sanitizer a library is never unmapped: the one-time allocations of the system
// libraries it brought in (the pixel library's, for one) would read as leaks once they are gone
// with it, and a leak of its own could not be traced to its functions.
#if defined(__SANITIZE_ADDRESS__)
constexpr int keepMapped = RTLD_NODELETE;
#else
constexpr int keepMapped = 0;
#endif

}  // namespace

SharedLibrary SharedLibrary::open(const std::filesystem::path& file, std::string& error) {
    SharedLibrary library;
    library.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | keepMapped);
    if (!library.handle) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + file.string();
    }
    return library;
}

void* SharedLibrary::symbol(const char* name) const noexcept {
    return handle ? dlsym(handle, name) : nullptr;
}

void SharedLibrary::close() noexcept {
    if (handle) dlclose(std::exchange(handle, nullptr));
}

}  // namespace saturate::platform
