// The exported entry points: the factory, and the load and unload hooks hosts call around it.
#include <new>

#include "vst3/module/factory.h"

#if defined(_WIN32)
#define SATURATE_EXPORT extern "C" __declspec(dllexport)
#else
#define SATURATE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#if defined(_WIN32)
SATURATE_EXPORT bool InitDll() { return true; }
SATURATE_EXPORT bool ExitDll() { return true; }
#else
SATURATE_EXPORT bool ModuleEntry(void*) { return true; }
SATURATE_EXPORT bool ModuleExit() { return true; }
#endif

// Every call creates a new factory; the host owns the returned reference.
SATURATE_EXPORT saturate::vst::IPluginFactory* GetPluginFactory() {
    return new (std::nothrow) saturate::Factory;
}
