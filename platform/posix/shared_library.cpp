#include "platform/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace saturate::platform {

SharedLibrary SharedLibrary::open(const std::filesystem::path& file, std::string& error) {
    SharedLibrary library;
    library.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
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
