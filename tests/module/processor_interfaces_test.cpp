// The processor's interface list: each identifier it answers and the part of the object returned,
// the refusals, and one reference count shared by all parts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/module/module_fixture.h"

namespace saturate::test {
namespace {

using namespace vst;

enum class Part { component, audio, context, connection, none };

// The four parts, taken the host's way, and a check that each one really is that interface: a
// call through its own function table gives that interface's answer.
struct Parts {
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> audio;
    IPtr<IProcessContextRequirements> context;
    IPtr<IConnectionPoint> connection;

    FUnknown* of(Part p) const {
        switch (p) {
        case Part::component:
            return component.get();
        case Part::audio:
            return audio.get();
        case Part::context:
            return context.get();
        case Part::connection:
            return connection.get();
        case Part::none:
            break;
        }
        return nullptr;
    }
};

class ProcessorInterfaces : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        parts.component = module->create<IComponent>(componentId);
        ASSERT_TRUE(parts.component);
        parts.audio = query<IAudioProcessor>(parts.component.get());
        parts.context = query<IProcessContextRequirements>(parts.component.get());
        parts.connection = query<IConnectionPoint>(parts.component.get());
        ASSERT_TRUE(parts.audio && parts.context && parts.connection);
    }
    Parts parts;
};

TEST_F(ProcessorInterfaces, EachPartAnswersThroughItsOwnFunctionTable) {
    EXPECT_EQ(parts.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(parts.audio->getLatencySamples(), 111u);
    EXPECT_EQ(parts.context->getProcessContextRequirements(), 0u);
    EXPECT_EQ(parts.connection->connect(nullptr), kResultFalse);
}

TEST_F(ProcessorInterfaces, ThePartsAreDistinct) {
    const void* all[] = {parts.component.get(), parts.audio.get(), parts.context.get(),
                         parts.connection.get()};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
}

struct QueryCase {
    const char* label;
    const Uid* iid;  // null: a null interface ID
    Part answer;
};

const Uid randomIid = makeUid(0xDEADBEEF, 0x01234567, 0x89ABCDEF, 0x55AA55AA);

class ProcessorQuery : public ProcessorInterfaces,
                       public ::testing::WithParamInterface<std::tuple<QueryCase, Part>> {};

// Asked through any of its parts, the object gives the same answer.
TEST_P(ProcessorQuery, AnswersTheListedPartOrClearsTheOutPointer) {
    const auto& [c, from] = GetParam();
    int marker = 0;
    void* out = &marker;
    const tresult result = parts.of(from)->queryInterface(c.iid ? c.iid->data() : nullptr, &out);
    if (c.answer == Part::none) {
        EXPECT_EQ(result, kNoInterface);
        EXPECT_EQ(out, nullptr);
        return;
    }
    ASSERT_EQ(result, kResultOk);
    EXPECT_EQ(out, static_cast<void*>(parts.of(c.answer)));
    static_cast<FUnknown*>(out)->release();
}

const QueryCase queryCases[] = {
    {"FUnknown", &FUnknown::iid, Part::component},
    {"IPluginBase", &IPluginBase::iid, Part::component},
    {"IComponent", &IComponent::iid, Part::component},
    {"IAudioProcessor", &IAudioProcessor::iid, Part::audio},
    {"IProcessContextRequirements", &IProcessContextRequirements::iid, Part::context},
    {"IConnectionPoint", &IConnectionPoint::iid, Part::connection},
    {"IEditController", &IEditController::iid, Part::none},
    {"IPluginFactory", &IPluginFactory::iid, Part::none},
    {"IPluginFactory2", &IPluginFactory2::iid, Part::none},
    {"IPlugView", &IPlugView::iid, Part::none},
    {"IMessage", &IMessage::iid, Part::none},
    {"IBStream", &IBStream::iid, Part::none},
    {"RandomId", &randomIid, Part::none},
    {"NullId", nullptr, Part::none},
};

std::string queryName(const ::testing::TestParamInfo<ProcessorQuery::ParamType>& testCase) {
    static const char* const from[] = {"Component", "Audio", "Context", "Connection"};
    return std::string(std::get<0>(testCase.param).label) + "_From" +
           from[static_cast<int>(std::get<1>(testCase.param))];
}

INSTANTIATE_TEST_SUITE_P(Interfaces, ProcessorQuery,
                         ::testing::Combine(::testing::ValuesIn(queryCases),
                                            ::testing::Values(Part::component, Part::audio, Part::context,
                                                              Part::connection)),
                         queryName);

TEST_F(ProcessorInterfaces, NullOutIsRefusedThroughEveryPart) {
    for (Part p : {Part::component, Part::audio, Part::context, Part::connection})
        EXPECT_EQ(parts.of(p)->queryInterface(IComponent::iid.data(), nullptr), kInvalidArgument);
}

// The fixture holds one reference per part: four in all. Only the total counts, whichever part a
// reference was taken or given up through; the fixture's own releases balance it at the end.
TEST_F(ProcessorInterfaces, AllPartsShareOneCount) {
    EXPECT_EQ(parts.component->addRef(), 5u);
    EXPECT_EQ(parts.audio->addRef(), 6u);
    EXPECT_EQ(parts.context->addRef(), 7u);
    EXPECT_EQ(parts.connection->release(), 6u);
    EXPECT_EQ(parts.component->release(), 5u);
    EXPECT_EQ(parts.audio->release(), 4u);
    void* out = nullptr;
    ASSERT_EQ(parts.connection->queryInterface(IAudioProcessor::iid.data(), &out), kResultOk);
    EXPECT_EQ(static_cast<FUnknown*>(out)->addRef(), 6u);
    EXPECT_EQ(parts.context->release(), 5u);
    EXPECT_EQ(parts.component->release(), 4u);
}

// Released through a part other than the one it was created through, the object goes away at the
// last release (the sanitizer run sees a leak or a double free otherwise).
TEST_F(ProcessorInterfaces, TheLastReleaseThroughAnyPartFreesTheObject) {
    void* out = nullptr;
    ASSERT_EQ(factory()->createInstance(componentId.data(), IConnectionPoint::iid.data(), &out), kResultOk);
    auto* connection = static_cast<IConnectionPoint*>(out);
    ASSERT_EQ(connection->queryInterface(IAudioProcessor::iid.data(), &out), kResultOk);
    auto* audio = static_cast<IAudioProcessor*>(out);
    EXPECT_EQ(connection->release(), 1u);
    EXPECT_EQ(audio->getLatencySamples(), 111u);
    EXPECT_EQ(audio->release(), 0u);
}

using ProcessorControllerId = ModuleTest;

TEST_F(ProcessorControllerId, IsTheControllerClassListedByTheFactory) {
    const auto component = module->create<IComponent>(componentId);
    ASSERT_TRUE(component);
    char id[16];
    std::memset(id, 0xA5, sizeof id);
    ASSERT_EQ(component->getControllerClassId(id), kResultOk);
    EXPECT_EQ(std::memcmp(id, controllerId.data(), 16), 0);
    EXPECT_EQ(component->getControllerClassId(nullptr), kInvalidArgument);
}

}  // namespace
}  // namespace saturate::test
