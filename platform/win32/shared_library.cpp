/*
 * Wraps a Windows module handle: opening loads the library, lookups go through the handle and
 * closing frees it; an object without one answers every lookup with null.
 */
#include "platform/shared_library.h"

#include <windows.h>

#include <utility>

namespace saturate::platform {

SharedLibrary SharedLibrary::open(const std::filesystem::path& file, std::string& error) {
    SharedLibrary library;
    library.handle = LoadLibraryW(file.wstring().c_str());
    if (!library.handle)
        error = "cannot load " + file.string() + " (error " + std::to_string(GetLastError()) + ")";
    return library;
}

void* SharedLibrary::symbol(const char* name) const noexcept {
    if (!handle) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void SharedLibrary::close() noexcept {
    // The handle is cleared before FreeLibrary runs, so a second close does nothing.
    if (handle) FreeLibrary(static_cast<HMODULE>(std::exchange(handle, nullptr)));
}

}  // namespace saturate::platform
