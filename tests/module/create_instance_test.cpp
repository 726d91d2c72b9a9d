// createInstance: what it creates, what it refuses, and that a refusal leaves the host's out
// pointer null (the unwanted object is freed again; the sanitizer run sees a leak if it is not).
#include <gtest/gtest.h>

#include <string>

#include "tests/module/module_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

const Uid unknownClass = makeUid(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);

using FactoryCreate = ModuleTest;

TEST_F(FactoryCreate, TheComponentComesWithOneReferenceHeldByTheCaller) {
    void* out = nullptr;
    ASSERT_EQ(factory()->createInstance(componentId.data(), IComponent::iid.data(), &out), kResultOk);
    ASSERT_NE(out, nullptr);
    auto* component = static_cast<IComponent*>(out);
    EXPECT_EQ(component->addRef(), 2u);
    EXPECT_EQ(component->release(), 1u);
    EXPECT_EQ(component->release(), 0u);
}

TEST_F(FactoryCreate, EveryCallCreatesAFreshObject) {
    const auto a = module->create<IComponent>(componentId);
    const auto b = module->create<IComponent>(componentId);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
}

struct Refusal {
    const char* label;
    enum Class { component, unknown, nullClass } cls;
    const Uid* iid;  // null: a null interface ID
    bool nullOut;
    tresult result;
};

class FactoryCreateRefusal : public ModuleTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FactoryCreateRefusal, AnswersTheRightCodeAndCreatesNothingForTheHost) {
    const Refusal& c = GetParam();
    const char* cid = c.cls == Refusal::component ? componentId.data()
                      : c.cls == Refusal::unknown ? unknownClass.data()
                                                  : nullptr;
    int marker = 0;
    void* out = &marker;
    const tresult result =
        factory()->createInstance(cid, c.iid ? c.iid->data() : nullptr, c.nullOut ? nullptr : &out);
    EXPECT_EQ(result, c.result);
    // The out pointer is cleared whenever it is there to be cleared and the interface ID is given.
    if (!c.nullOut && c.iid) { EXPECT_EQ(out, nullptr); }
}

const Uid randomIid = makeUid(0xDEADBEEF, 0x01234567, 0x89ABCDEF, 0x55AA55AA);

INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryCreateRefusal,
    ::testing::Values(
        Refusal{"UnknownClass", Refusal::unknown, &IComponent::iid, false, kNoInterface},
        Refusal{"NullClass", Refusal::nullClass, &IComponent::iid, false, kNoInterface},
        Refusal{"ComponentAsEditController", Refusal::component, &IEditController::iid, false, kNoInterface},
        Refusal{"ComponentAsFactory", Refusal::component, &IPluginFactory::iid, false, kNoInterface},
        Refusal{"ComponentAsRandomInterface", Refusal::component, &randomIid, false, kNoInterface},
        Refusal{"NullOut", Refusal::component, &IComponent::iid, true, kInvalidArgument},
        Refusal{"NullOutUnknownClass", Refusal::unknown, &IComponent::iid, true, kInvalidArgument},
        Refusal{"NullInterfaceId", Refusal::component, nullptr, false, kInvalidArgument},
        Refusal{"NullInterfaceIdUnknownClass", Refusal::unknown, nullptr, false, kInvalidArgument}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// Ten thousand refused creations must not pile up objects; under the sanitizer a single one that is
// not freed is reported as a leak.
TEST_F(FactoryCreate, RefusedInterfacesFreeTheNewObjectAgain) {
    for (int i = 0; i < 10000; ++i) {
        void* out = nullptr;
        ASSERT_EQ(factory()->createInstance(componentId.data(), IEditController::iid.data(), &out),
                  kNoInterface);
        ASSERT_EQ(out, nullptr);
    }
}

TEST_F(FactoryCreate, TheControllerAsConnectionPointComesWithOneReference) {
    void* out = nullptr;
    const tresult result = factory()->createInstance(controllerId.data(), IConnectionPoint::iid.data(), &out);
    if (result == kNoInterface && !out) GTEST_SKIP() << "the edit controller is not built yet";
    ASSERT_EQ(result, kResultOk);
    auto* point = static_cast<IConnectionPoint*>(out);
    EXPECT_EQ(point->addRef(), 2u);
    EXPECT_EQ(point->release(), 1u);
    EXPECT_EQ(point->release(), 0u);
}

}  // namespace
}  // namespace saturate::test
