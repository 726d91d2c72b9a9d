/*
 * Builds the byte blocks, streams and objects that the controller tests share, and checks each
 * setup step so that a test starts from a known state. Value sets are encoded into a parameter
 * block, optionally followed by a title block, wrapped in a memory stream and handed to the
 * controller; reading back goes through the same plug-in interfaces. The module is loaded once per
 * suite and must be valid before a fixture creates objects from it.
 */
#include "tests/controller/controller_fixture.h"

#include "params/state_codec.h"
#include "params/title_block.h"

namespace saturate::test {

using namespace vst;

ParamSet with(std::initializer_list<std::pair<Param, double>> changes, ParamSet base) {
    for (auto [param, value] : changes) base[static_cast<std::size_t>(param)] = value;
    return base;
}

ParamSet stored(ParamSet values) {
    // Loaded values are compared exactly, so expectations need the same rounding: 0.1 becomes
    // about 0.1000000015, while 0.75 stays as it is.
    for (double& v : values) v = static_cast<double>(static_cast<float>(v));
    return values;
}

Bytes paramBlock(const ParamSet& values) {
    const auto block = encodeParamBlock(values);
    return Bytes(block.begin(), block.end());
}

Bytes titleBlock(std::u16string_view title) {
    const auto block = encodeTitleBlock(title);
    return Bytes(block.begin(), block.end());
}

Bytes controllerState(const ParamSet& values, std::u16string_view title) {
    Bytes out = paramBlock(values);
    // The title "Presets" is expressed by leaving the title block out, so such a state is the
    // parameter block alone.
    if (title != u"Presets") {
        const Bytes tail = titleBlock(title);
        out.insert(out.end(), tail.begin(), tail.end());
    }
    return out;
}

IPtr<testhost::MemoryStream> streamOf(Bytes bytes) {
    return testhost::MemoryStream::create(std::move(bytes));
}

ParamSet valuesOf(IEditController* controller) {
    ParamSet out{};
    for (const Param i : allParams)
        out[static_cast<std::size_t>(i)] = controller->getParamNormalized(idOf(i));
    return out;
}

Bytes savedState(IEditController* controller) {
    auto stream = testhost::MemoryStream::create();
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(controller->getState(stream.get()), kResultOk);
    return stream->bytes();
}

void ModuleSuite::SetUp() {
    ASSERT_TRUE(module->ok()) << module->error();
    ASSERT_TRUE(module->classId(0) && module->classId(1));
}

IPtr<IComponent> ModuleSuite::newProcessor() const { return module->create<IComponent>(*module->classId(0)); }

IPtr<IEditController> ModuleSuite::newController() const {
    return module->create<IEditController>(*module->classId(1));
}

void HostSideTest::SetUp() {
    ModuleSuite::SetUp();
    // A failed ASSERT in the base only leaves that function, so this must stop here before an
    // unusable module is asked for a controller.
    if (HasFatalFailure()) return;
    controller = newController();
    ASSERT_TRUE(controller);
}

void EditorSideTest::SetUp() {
    ModuleSuite::SetUp();
    if (HasFatalFailure()) return;
    fresh();
}

void EditorSideTest::fresh() {
    controller = IPtr<Controller>::adopt(new Controller);
    handler = testhost::ComponentHandler::create();
    ASSERT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
}

bool EditorSideTest::gesture(Param param, std::initializer_list<double> edits) {
    EXPECT_TRUE(controller->start(param)) << "start(" << param << ")";
    // A failed edit is reported but does not stop the loop, so end still runs and no gesture is
    // left open for the next row.
    for (double v : edits) EXPECT_TRUE(controller->edit(param, v)) << "edit(" << param << ", " << v << ")";
    return controller->end(param);
}

void EditorSideTest::loadState(const ParamSet& state, std::u16string_view title) {
    auto stream = streamOf(controllerState(state, title));
    ASSERT_EQ(controller->setState(stream.get()), kResultOk);
}

}  // namespace saturate::test
