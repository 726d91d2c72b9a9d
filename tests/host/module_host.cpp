/*
 * Runs a plug-in module through its life: open the library, check both hooks, call the entry hook,
 * then take a factory. The first step that fails stores a reason in failure and ends the
 * constructor, which leaves the later members empty. The entered flag carries the outcome to the
 * destructor, which calls the exit hook only if the entry step was passed.
 */
#include "tests/host/module_host.h"

#include <cstring>

namespace saturate::testhost {

using namespace vst;

namespace {

// Exports are looked up as object addresses; copying the bits avoids an object-to-function cast.
template <class Function>
Function function(void* address) noexcept {
    // The copy below takes exactly one pointer's worth of bits, so both pointer kinds must have
    // the same size.
    static_assert(sizeof(Function) == sizeof(void*));
    Function f = nullptr;
    std::memcpy(&f, &address, sizeof f);
    return f;
}

using FactoryFunction = IPluginFactory* (*)();

#if defined(_WIN32)
// Both hooks are optional on Windows and take no argument.
constexpr char entrySymbol[] = "InitDll";
constexpr char exitSymbol[] = "ExitDll";
constexpr bool hooksRequired = false;
bool callEntry(void* entry, void*) noexcept { return function<bool (*)()>(entry)(); }
#else
// Both hooks are required; the entry receives the handle the library was opened with.
constexpr char entrySymbol[] = "ModuleEntry";
constexpr char exitSymbol[] = "ModuleExit";
constexpr bool hooksRequired = true;
bool callEntry(void* entry, void* handle) noexcept { return function<bool (*)(void*)>(entry)(handle); }
#endif

}  // namespace

const char* LoadedModule::entryName() noexcept { return entrySymbol; }
const char* LoadedModule::exitName() noexcept { return exitSymbol; }

LoadedModule::LoadedModule(const std::filesystem::path& file) {
    std::string reason;
    library = platform::SharedLibrary::open(file, reason);
    if (!library) {
        failure = "cannot load " + file.string() + ": " + reason;
        return;
    }
    void* entry = library.symbol(entrySymbol);
    if (!entry && hooksRequired) {
        failure = std::string("no ") + entrySymbol;
        return;
    }
    // Checked before the entry hook runs, so a module without a required exit hook is rejected
    // while there is still nothing to undo.
    if (!library.symbol(exitSymbol) && hooksRequired) {
        failure = std::string("no ") + exitSymbol;
        return;
    }
    if (entry && !callEntry(entry, library.nativeHandle())) {
        failure = std::string(entrySymbol) + " failed";
        return;
    }
    // Set before the factory is requested: a module that yields no factory has still been entered
    // and needs its exit hook called.
    entered = true;
    pluginFactory = IPtr<IPluginFactory>::adopt(newFactory());
    if (!pluginFactory) failure = "no factory";
}

LoadedModule::~LoadedModule() {
    // The factory's code lives in the library, so it is released before the exit hook. The library
    // member is destroyed only after this body ends.
    pluginFactory.reset();
    if (entered)
        if (void* exit = library.symbol(exitSymbol)) function<bool (*)()>(exit)();
}

IPluginFactory* LoadedModule::newFactory() const noexcept {
    void* address = library.symbol("GetPluginFactory");
    return address ? function<FactoryFunction>(address)() : nullptr;
}

std::optional<Uid> LoadedModule::classId(int32 index) const noexcept {
    PClassInfo info{};
    if (!pluginFactory || pluginFactory->getClassInfo(index, &info) != kResultOk) return std::nullopt;
    Uid uid;
    std::memcpy(uid.bytes.data(), info.cid, 16);
    return uid;
}

}  // namespace saturate::testhost
