// The module's exported surface: the three entry points a host calls, nothing else, and a factory
// per call that lives exactly as long as its own count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/module/exported_symbols.h"
#include "tests/module/module_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

using ModuleExports = ModuleTest;

TEST_F(ModuleExports, TheEntryPointsOfThisPlatformResolve) {
    EXPECT_NE(module->symbol(testhost::LoadedModule::entryName()), nullptr);
    EXPECT_NE(module->symbol(testhost::LoadedModule::exitName()), nullptr);
    EXPECT_NE(module->symbol("GetPluginFactory"), nullptr);
}

TEST_F(ModuleExports, HooksOfOtherPlatformsAndInternalNamesDoNotResolve) {
#if defined(_WIN32)
    const std::vector<std::string> absent{"ModuleEntry", "ModuleExit", "bundleEntry", "bundleExit"};
#else
    const std::vector<std::string> absent{"InitDll", "ExitDll", "bundleEntry", "bundleExit"};
#endif
    for (const std::string& name : absent) EXPECT_EQ(module->symbol(name.c_str()), nullptr) << name;
    // A class of the plug-in side, had its symbols been left visible.
    EXPECT_EQ(module->symbol("_ZN8saturate7Factory14createInstanceEPKcS2_PPv"), nullptr);
}

TEST_F(ModuleExports, TheDynamicSymbolTableHoldsExactlyTheThreeEntryPoints) {
    const auto exported = exportedSymbols(VANTORIX_MODULE_PATH);
    if (!exported) GTEST_SKIP() << "the export table of this file format is not read here";
    const std::vector<std::string> want{"GetPluginFactory", "ModuleEntry", "ModuleExit"};
    EXPECT_EQ(*exported, want);
}

TEST_F(ModuleExports, EveryFactoryCallGivesANewFactoryFreedByItsOwnLastRelease) {
    IPluginFactory* first = module->newFactory();
    IPluginFactory* second = module->newFactory();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, module->factory());

    // Each starts at 1, held by the caller, and counts on its own.
    EXPECT_EQ(first->addRef(), 2u);
    EXPECT_EQ(second->addRef(), 2u);
    EXPECT_EQ(first->addRef(), 3u);
    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(first->release(), 2u);
    EXPECT_EQ(first->release(), 1u);
    // The last release of one leaves the other usable.
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(second->countClasses(), 2);
    EXPECT_EQ(second->release(), 0u);
    // The factory taken at load time is untouched by all this.
    EXPECT_EQ(module->factory()->countClasses(), 2);
}

TEST_F(ModuleExports, AnObjectOutlivesTheFactoryThatCreatedIt) {
    IPluginFactory* factory = module->newFactory();
    ASSERT_NE(factory, nullptr);
    void* out = nullptr;
    ASSERT_EQ(factory->createInstance(componentId.data(), IAudioProcessor::iid.data(), &out), kResultOk);
    EXPECT_EQ(factory->release(), 0u);
    auto* processor = static_cast<IAudioProcessor*>(out);
    EXPECT_EQ(processor->getLatencySamples(), 111u);
    EXPECT_EQ(processor->release(), 0u);
}

TEST(ModuleLoading, AMissingFileIsReportedNotCrashedOn) {
    testhost::LoadedModule missing("/nonexistent/VANTORIX.so");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
    EXPECT_EQ(missing.factory(), nullptr);
    EXPECT_FALSE(missing.create<IComponent>(Uid{}));
}

}  // namespace
}  // namespace saturate::test
