// Loads the built module once per test suite, as a host would, and finds the two classes through
// the factory's class list (index 0 the processor component, index 1 the edit controller).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/host/module_host.h"

namespace saturate::test {

class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = std::make_unique<testhost::LoadedModule>(VANTORIX_MODULE_PATH); }
    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override {
        ASSERT_TRUE(module->ok()) << module->error();
        ASSERT_TRUE(module->classId(0) && module->classId(1));
        componentId = *module->classId(0);
        controllerId = *module->classId(1);
        factory2 = vst::query<vst::IPluginFactory2>(module->factory());
        ASSERT_TRUE(factory2);
    }

    vst::IPluginFactory* factory() const { return module->factory(); }

    static inline std::unique_ptr<testhost::LoadedModule> module;
    vst::Uid componentId{}, controllerId{};
    vst::IPtr<vst::IPluginFactory2> factory2;
};

}  // namespace saturate::test
