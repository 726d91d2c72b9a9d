// Loading a shared library (a plug-in module) and looking up its exported functions.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace saturate::platform {

class SharedLibrary {
public:
    SharedLibrary() = default;
    SharedLibrary(SharedLibrary&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept {
        if (this != &other) {
            close();
            handle = std::exchange(other.handle, nullptr);
        }
        return *this;
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary() { close(); }

    // Loads the library; on failure the result is empty and error says why.
    static SharedLibrary open(const std::filesystem::path& file, std::string& error);

    explicit operator bool() const noexcept { return handle != nullptr; }
    // The platform's handle (what dlopen or LoadLibraryW returned).
    void* nativeHandle() const noexcept { return handle; }
    // Address of an exported symbol, or null.
    void* symbol(const char* name) const noexcept;

private:
    void close() noexcept;
    void* handle = nullptr;
};

}  // namespace saturate::platform
