// Loads a built plug-in module the way a host does: open the file, call its entry function, take a
// factory, create objects through it; on destruction give the factory back and call the exit
// function before the file is closed. Objects created through it must be released before that.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/shared_library.h"
#include "vst3/vst/ref.h"

namespace saturate::testhost {

class LoadedModule {
public:
    // Check ok() (and error() for the reason) before using anything else.
    explicit LoadedModule(const std::filesystem::path& file);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool ok() const noexcept { return failure.empty(); }
    const std::string& error() const noexcept { return failure; }

    // The names of this platform's load and unload hooks.
    static const char* entryName() noexcept;
    static const char* exitName() noexcept;

    // Address of an export of the module, or null.
    void* symbol(const char* name) const noexcept { return library.symbol(name); }
    // Calls the factory export once more; the caller owns the returned reference (may be null).
    vst::IPluginFactory* newFactory() const noexcept;

    // The factory taken when loading.
    vst::IPluginFactory* factory() const noexcept { return pluginFactory.get(); }
    // The class ID listed at index, if the factory lists one there.
    std::optional<vst::Uid> classId(vst::int32 index) const noexcept;

    // A new object of class cid asked for interface I; empty when the factory refuses.
    template <class I>
    vst::IPtr<I> create(const vst::Uid& cid) const noexcept {
        void* out = nullptr;
        if (!pluginFactory ||
            pluginFactory->createInstance(cid.data(), I::iid.data(), &out) != vst::kResultOk || !out)
            return {};
        return vst::IPtr<I>::adopt(static_cast<I*>(out));
    }

private:
    platform::SharedLibrary library;
    vst::IPtr<vst::IPluginFactory> pluginFactory;
    bool entered = false;
    std::string failure;
};

}  // namespace saturate::testhost
