// Shared pieces of the controller tests. Everything a host reaches through the plug-in interfaces is
// tested on objects the loaded module's factory creates; the editor-side operations (gestures,
// history, presets, meter polling) on a Controller made directly, with a scripted component handler.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "params/parameters.h"
#include "tests/host/component_handler.h"
#include "tests/host/memory_stream.h"
#include "tests/host/module_host.h"
#include "tests/params/param_print.h"
#include "vst3/controller/controller.h"

namespace saturate::test {

using Bytes = std::vector<std::uint8_t>;
using Call = testhost::ComponentHandler::Call;
using Record = testhost::ComponentHandler::Record;

// Host parameter ID of a parameter index.
constexpr vst::ParamID idOf(Param param) { return paramId(param); }

// The count of an object, seen through an addRef and release pair.
template <class Object>
vst::uint32 countOf(Object* object) {
    object->addRef();
    return object->release();
}

// A set with some values changed.
ParamSet with(std::initializer_list<std::pair<Param, double>> changes, ParamSet base = defaults);
// A set as a saved state carries it: every value rounded to single precision.
ParamSet stored(ParamSet values);

// The saved parameter block of a set, a title block, and the two joined (a controller state).
Bytes paramBlock(const ParamSet& values);
Bytes titleBlock(std::u16string_view title);
Bytes controllerState(const ParamSet& values, std::u16string_view title);

// A stream over bytes, positioned at 0.
vst::IPtr<testhost::MemoryStream> streamOf(Bytes bytes);

// Every value the controller reports through getParamNormalized.
ParamSet valuesOf(vst::IEditController* controller);
// The bytes getState writes; the result must be kResultOk.
Bytes savedState(vst::IEditController* controller);

// Loads the module once per test suite.
class ModuleSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = std::make_unique<testhost::LoadedModule>(VANTORIX_MODULE_PATH); }
    static void TearDownTestSuite() { module.reset(); }
    void SetUp() override;

    // A new processor component (class 0) and edit controller (class 1) from the factory.
    vst::IPtr<vst::IComponent> newProcessor() const;
    vst::IPtr<vst::IEditController> newController() const;

    static inline std::unique_ptr<testhost::LoadedModule> module;
};

// Each test gets a controller from the factory.
class HostSideTest : public ModuleSuite {
protected:
    void SetUp() override;
    vst::IPtr<vst::IEditController> controller;
};

// Each test gets a Controller made directly, with a scripted handler installed.
class EditorSideTest : public ModuleSuite {
protected:
    void SetUp() override;
    // A new controller and handler, for each row of a table.
    void fresh();

    // One whole gesture: start, an edit per value, end. Start and every edit must succeed; returns end's
    // result.
    bool gesture(Param param, std::initializer_list<double> values);
    // setState with a controller state of these values and title; must succeed.
    void loadState(const ParamSet& values, std::u16string_view title = u"Presets");
    vst::IEditController* host() const { return controller.get(); }
    const ParamSet& values() const { return controller->currentValues(); }

    vst::IPtr<Controller> controller;
    vst::IPtr<testhost::ComponentHandler> handler;
};

}  // namespace saturate::test
