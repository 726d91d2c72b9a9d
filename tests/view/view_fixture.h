// Loads the built module once per suite and makes, for each test, an edit controller through the
// factory and its view through createView("editor"), as a host does.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/host/module_host.h"
#include "tests/host/plug_frame.h"

namespace saturate::test {

class ViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = std::make_unique<testhost::LoadedModule>(VANTORIX_MODULE_PATH); }
    static void TearDownTestSuite() { module.reset(); }

    void SetUp() override {
        ASSERT_TRUE(module->ok()) << module->error();
        controller = module->create<vst::IEditController>(*module->classId(1));
        ASSERT_TRUE(controller);
        view = vst::IPtr<vst::IPlugView>::adopt(controller->createView("editor"));
        ASSERT_TRUE(view);
    }
    void TearDown() override {
        if (view) view->removed();
        view.reset();
        controller.reset();
    }

    static inline std::unique_ptr<testhost::LoadedModule> module;
    vst::IPtr<vst::IEditController> controller;
    vst::IPtr<vst::IPlugView> view;
};

// The count of an object, seen through an addRef and release pair.
template <class Object>
vst::uint32 countOf(Object* object) {
    object->addRef();
    return object->release();
}

}  // namespace saturate::test
