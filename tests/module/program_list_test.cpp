// The factory presets as a program list, through the interfaces a host uses when it reads no preset
// folder: the unit and its list, the program parameter it sets to choose one, and what the
// controller tells a host that shows the current program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/state_codec.h"
#include "params/title_block.h"
#include "presets/factory_presets.h"
#include "tests/host/component_handler.h"
#include "tests/host/memory_stream.h"
#include "tests/host/process_data.h"
#include "tests/module/module_fixture.h"
#include "tests/params/param_print.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::ComponentHandler;
using Call = ComponentHandler::Call;
using Frames = std::vector<std::array<double, 2>>;

constexpr ParamID programId = 0x56530112u;
constexpr int programs = 18;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

constexpr ParamID idOf(Param param) { return paramId(param); }
double programValue(int k) { return k / 17.0; }

std::u16string text(const TChar* s) { return std::u16string(s); }

// One plug-in instance as a host holds it: the two halves from the factory, the host's handler
// installed, and every edit the controller sends handed on to the processor's next block.
class Instance {
public:
    Instance(testhost::LoadedModule& module, const Uid& componentId, const Uid& controllerId) {
        component = module.create<IComponent>(componentId);
        controller = module.create<IEditController>(controllerId);
        processor = query<IAudioProcessor>(component.get());
        units = query<IUnitInfo>(controller.get());
        handler = ComponentHandler::create();
        handler->offerUnits(true);
        handler->echoInto(controller.get());
        if (!component || !controller || !processor || !units) return;
        component->initialize(nullptr);
        controller->initialize(nullptr);
        controller->setComponentHandler(handler.get());
        ProcessSetup setup{0, kSample64, 512, 48000.0};
        SpeakerArrangement stereo = kStereo;
        ready = processor->setupProcessing(&setup) == kResultOk &&
                processor->setBusArrangements(&stereo, 1, &stereo, 1) == kResultOk &&
                component->setActive(1) == kResultOk && processor->setProcessing(1) == kResultOk;
    }
    ~Instance() {
        if (!ready) return;
        processor->setProcessing(0);
        component->setActive(0);
        controller->setComponentHandler(nullptr);
        controller->terminate();
        component->terminate();
    }

    // Renders input in blocks of 512; the first block carries `first` (id, value) changes and
    // every edit the controller has sent since the last render, in the order sent.
    Frames render(const Frames& input, std::vector<std::pair<ParamID, double>> first = {}) {
        for (const auto& r : handler->calls())
            if (r.kind == Call::perform) first.emplace_back(r.id, r.value);
        handler->clearCalls();
        Frames out;
        testhost::ProcessBlock block({kSample64, 2, 2, 512});
        for (std::size_t at = 0; at < input.size(); at += 512) {
            block.detachChanges();
            if (at == 0)
                for (const auto& [id, value] : first) {
                    int32 slot = 0;
                    block.changes().addParameterData(id, slot)->addPoint(0, value, slot);
                }
            for (int32 k = 0; k < 512; ++k)
                for (int c = 0; c < 2; ++c) block.setInput(c, k, input[at + static_cast<std::size_t>(k)][c]);
            if (processor->process(block.data()) != kResultOk) return {};
            for (int32 k = 0; k < 512; ++k) out.push_back({block.output(0, k), block.output(1, k)});
        }
        return out;
    }

    std::vector<std::uint8_t> saved(bool ofController) {
        auto stream = testhost::MemoryStream::create();
        const tresult r =
            ofController ? controller->getState(stream.get()) : component->getState(stream.get());
        EXPECT_EQ(r, kResultOk);
        return stream->bytes();
    }

    int programNotices() const { return handler->count(Call::programList); }

    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<IEditController> controller;
    IPtr<IUnitInfo> units;
    IPtr<ComponentHandler> handler;
    bool ready = false;
};

Frames noise(std::size_t frames) {
    Frames out(frames);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return (static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0) * 0.7;
    };
    for (auto& f : out) f = {next(), next()};
    return out;
}

auto streamOf(const std::vector<std::uint8_t>& bytes) {
    auto stream = testhost::MemoryStream::create(bytes);
    return stream;
}

class ProgramList : public ModuleTest {
protected:
    std::unique_ptr<Instance> instance() {
        auto made = std::make_unique<Instance>(*module, componentId, controllerId);
        EXPECT_TRUE(made->ready);
        return made;
    }
};

TEST_F(ProgramList, TheRootUnitUsesTheOneListOfTheEighteenFactoryPresetsByTheirNames) {
    auto plugin = instance();
    IUnitInfo& units = *plugin->units;
    ASSERT_EQ(units.getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units.getUnitInfo(0, &unit), kResultOk);
    EXPECT_EQ(unit.id, 0);
    EXPECT_EQ(unit.parentUnitId, -1);
    EXPECT_FALSE(text(unit.name).empty());
    ASSERT_EQ(units.getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units.getProgramListInfo(0, &list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_NE(list.id, -1);
    EXPECT_EQ(text(list.name), u"Factory Presets");
    ASSERT_EQ(list.programCount, programs);
    for (int k = 0; k < programs; ++k) {
        String128 name{};
        ASSERT_EQ(units.getProgramName(list.id, k, name), kResultOk) << k;
        EXPECT_EQ(text(name), factoryPresets[static_cast<std::size_t>(k)].name) << k;
        String128 info{};
        ASSERT_EQ(units.getProgramInfo(list.id, k, "Name", info), kResultOk) << k;
        EXPECT_EQ(text(info), factoryPresets[static_cast<std::size_t>(k)].name) << k;
        EXPECT_EQ(units.hasProgramPitchNames(list.id, k), kResultFalse) << k;
    }
    String128 info{};
    ASSERT_EQ(units.getProgramInfo(list.id, 3, "PlugInName", info), kResultOk);
    EXPECT_EQ(text(info), u"VESKaudio VANTORIX");
    ASSERT_EQ(units.getProgramInfo(list.id, 3, "PlugInCategory", info), kResultOk);
    EXPECT_EQ(text(info), u"Fx|Distortion");
    UnitID busUnit = -7;
    EXPECT_EQ(units.getUnitByBus(kAudio, kInput, 0, 0, &busUnit), kResultOk);
    EXPECT_EQ(busUnit, 0);
    busUnit = -7;
    EXPECT_EQ(units.getUnitByBus(kAudio, kOutput, 0, 1, &busUnit), kResultOk);
    EXPECT_EQ(busUnit, 0);
    EXPECT_EQ(units.getSelectedUnit(), 0);
    EXPECT_EQ(units.selectUnit(0), kResultOk);
}

// What a host may ask that has no answer: refused, and nothing written where nothing is known.
TEST_F(ProgramList, QuestionsWithoutAnAnswerAreRefusedCleanly) {
    auto plugin = instance();
    IUnitInfo& units = *plugin->units;
    ProgramListInfo list{};
    ASSERT_EQ(units.getProgramListInfo(0, &list), kResultOk);
    UnitInfo unit{};
    for (int32 index : {-1, 1, 1000}) {
        EXPECT_EQ(units.getUnitInfo(index, &unit), kInvalidArgument) << index;
        EXPECT_EQ(units.getProgramListInfo(index, &list), kInvalidArgument) << index;
    }
    EXPECT_EQ(units.getUnitInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(units.getProgramListInfo(0, nullptr), kInvalidArgument);

    struct Ask {
        ProgramListID list;
        int32 program;
        const char* attribute;
        tresult result;
    };
    const Ask asks[] = {
        {list.id, -1, "Name", kInvalidArgument},
        {list.id, programs, "Name", kInvalidArgument},
        {list.id + 1, 0, "Name", kInvalidArgument},
        {-1, 0, "Name", kInvalidArgument},
        {list.id, 0, nullptr, kInvalidArgument},
        {list.id, 0, "MusicalStyle", kResultFalse},
        {list.id, 0, "", kResultFalse},
    };
    for (const Ask& a : asks) {
        String128 value{};
        value[0] = u'?';
        EXPECT_EQ(units.getProgramInfo(a.list, a.program, a.attribute, value), a.result)
            << a.list << " " << a.program << " " << (a.attribute ? a.attribute : "null");
        EXPECT_EQ(value[0], u'?');
        if (a.attribute && std::strcmp(a.attribute, "Name") == 0) {
            EXPECT_EQ(units.getProgramName(a.list, a.program, value), kInvalidArgument);
            EXPECT_EQ(value[0], u'?');
        }
    }
    EXPECT_EQ(units.getProgramName(list.id, 0, nullptr), kInvalidArgument);
    EXPECT_EQ(units.getProgramInfo(list.id, 0, "Name", nullptr), kInvalidArgument);
    String128 pitch{};
    EXPECT_EQ(units.getProgramPitchName(list.id, 0, 60, pitch), kResultFalse);
    EXPECT_EQ(units.selectUnit(1), kInvalidArgument);
    UnitID busUnit = -7;
    EXPECT_EQ(units.getUnitByBus(1, kInput, 0, 0, &busUnit), kResultFalse);       // an event bus
    EXPECT_EQ(units.getUnitByBus(kAudio, kInput, 1, 0, &busUnit), kResultFalse);  // no second bus
    EXPECT_EQ(units.getUnitByBus(kAudio, 2, 0, 0, &busUnit), kResultFalse);
    EXPECT_EQ(busUnit, -7);
    EXPECT_EQ(units.getUnitByBus(kAudio, kInput, 0, 0, nullptr), kInvalidArgument);
    EXPECT_EQ(units.setUnitProgramData(list.id, 0, nullptr), kResultFalse);
}

TEST_F(ProgramList, TheProgramParameterFollowsTheEighteenAsAListThatChangesPrograms) {
    auto plugin = instance();
    IEditController& controller = *plugin->controller;
    ASSERT_EQ(controller.getParameterCount(), 19);
    for (int32 i = 0; i < 18; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, &info), kResultOk);
        EXPECT_EQ(info.id, paramIdBase + static_cast<ParamID>(i));
        EXPECT_EQ(info.flags & 0x8000, 0) << i;
    }
    ParameterInfo info{};
    ASSERT_EQ(controller.getParameterInfo(18, &info), kResultOk);
    EXPECT_EQ(info.id, programId);
    EXPECT_EQ(info.flags, 0x8000 | 8);  // program change, list; not automatable
    EXPECT_EQ(info.stepCount, 17);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(text(info.title), u"Factory Preset");
    EXPECT_EQ(controller.getParameterInfo(19, &info), kInvalidArgument);

    for (int k = 0; k < programs; ++k) {
        String128 name{};
        ASSERT_EQ(controller.getParamStringByValue(programId, programValue(k), name), kResultOk);
        EXPECT_EQ(text(name), factoryPresets[static_cast<std::size_t>(k)].name);
        EXPECT_EQ(controller.normalizedParamToPlain(programId, programValue(k)), k);
        EXPECT_EQ(controller.plainParamToNormalized(programId, k), programValue(k));
        ParamValue read = -1;
        std::u16string typed(factoryPresets[static_cast<std::size_t>(k)].name);
        ASSERT_EQ(controller.getParamValueByString(programId, typed.data(), &read), kResultOk);
        EXPECT_EQ(read, programValue(k));
    }
    std::u16string unknown = u"Not a preset";
    ParamValue read = -1;
    EXPECT_EQ(controller.getParamValueByString(programId, unknown.data(), &read), kResultFalse);
    EXPECT_EQ(read, -1);
}

// Each program, chosen by setting the parameter as a host does, reaches the processor as the edits
// the controller sends and sounds exactly as the factory preset's values sent directly; Bypass and
// Oversampling stay as they were.
TEST_F(ProgramList, ChoosingEachProgramSoundsAsItsFactoryPreset) {
    const Frames input = noise(2048);
    for (int k = 0; k < programs; ++k) {
        const FactoryPreset& preset = factoryPresets[static_cast<std::size_t>(k)];
        auto chosen = instance();
        auto direct = instance();
        // Oversampling at 2x before the preset, so that a preset that moved it would be heard.
        const std::vector<std::pair<ParamID, double>> twice{{idOf(oversampling), 1.0 / 3}};
        chosen->controller->setParamNormalized(idOf(oversampling), 1.0 / 3);
        direct->controller->setParamNormalized(idOf(oversampling), 1.0 / 3);
        // From the default program, choosing Initialize is no change: start from another one.
        if (k == 0) {
            ASSERT_EQ(chosen->controller->setParamNormalized(programId, programValue(5)), kResultOk);
            chosen->render(input, twice);
            ASSERT_EQ(direct->controller->setParamNormalized(programId, programValue(5)), kResultOk);
            direct->render(input, twice);
        }

        ASSERT_EQ(chosen->controller->setParamNormalized(programId, programValue(k)), kResultOk) << k;
        EXPECT_EQ(chosen->controller->getParamNormalized(programId), programValue(k)) << k;
        int performs = 0;
        for (const auto& r : chosen->handler->calls()) performs += r.kind == Call::perform;
        EXPECT_GT(performs, 0) << k;
        EXPECT_EQ(chosen->handler->count(Call::begin), performs) << k;
        EXPECT_EQ(chosen->handler->count(Call::end), performs) << k;
        const Frames heard =
            chosen->render(input, k == 0 ? std::vector<std::pair<ParamID, double>>{} : twice);

        std::vector<std::pair<ParamID, double>> values =
            k == 0 ? std::vector<std::pair<ParamID, double>>{} : twice;
        for (const Param i : allParams)
            if (i != bypass && i != oversampling && i != legacyWetBlend && i != lowCut && i != highCut)
                values.emplace_back(idOf(i), preset.values[static_cast<std::size_t>(i)]);
        direct->handler->clearCalls();
        const Frames expected = direct->render(input, values);
        ASSERT_EQ(heard.size(), expected.size());
        EXPECT_TRUE(heard == expected) << "program " << k;
        if (k != 0) {
            EXPECT_FALSE(heard == instance()->render(input, twice)) << "program " << k << " changed nothing";
        }

        for (const Param i : allParams) {
            const double want = i == oversampling ? 1.0 / 3
                                : i == bypass     ? 0.0
                                                  : preset.values[static_cast<std::size_t>(i)];
            EXPECT_EQ(chosen->controller->getParamNormalized(idOf(i)), want) << k << " " << i;
        }
    }
}

// A value between two steps chooses the nearest program, one outside 0..1 the nearest end; a value
// that is no number is refused and changes nothing; the program already held is not applied again
// over later edits.
TEST_F(ProgramList, ValuesBetweenStepsOutsideTheRangeOrRepeatedApplyTheNearestProgramOrNothing) {
    struct Case {
        double value;
        tresult result;
        int program;  // -1: nothing applied
    };
    const Case cases[] = {
        {programValue(8) + 0.4 / 17, kResultOk, 8},
        {programValue(8) - 0.4 / 17, kResultOk, 8},
        {programValue(8) + 0.6 / 17, kResultOk, 9},
        {static_cast<float>(programValue(13)), kResultOk, 13},
        {1.7, kResultOk, 17},
        {-0.3, kResultOk, 0},
        {nan, kInvalidArgument, -1},
        {inf, kInvalidArgument, -1},
        {-inf, kInvalidArgument, -1},
    };
    for (const Case& c : cases) {
        auto plugin = instance();
        IEditController& controller = *plugin->controller;
        // Start from program 3 with Drive edited afterwards.
        ASSERT_EQ(controller.setParamNormalized(programId, programValue(3)), kResultOk);
        controller.setParamNormalized(idOf(drive), 0.9);
        plugin->handler->clearCalls();
        EXPECT_EQ(controller.setParamNormalized(programId, c.value), c.result) << c.value;
        const int want = c.program < 0 ? 3 : c.program;
        EXPECT_EQ(controller.getParamNormalized(programId), programValue(want)) << c.value;
        if (c.program < 0 || c.program == 3) {
            EXPECT_TRUE(plugin->handler->calls().empty()) << c.value;
            EXPECT_EQ(controller.getParamNormalized(idOf(drive)), 0.9) << c.value;
        } else {
            EXPECT_EQ(controller.getParamNormalized(idOf(drive)),
                      factoryPresets[static_cast<std::size_t>(c.program)].values[drive])
                << c.value;
        }
    }
    // The same program again, as a host echoing or restoring the value sends it: the edit stays.
    auto plugin = instance();
    ASSERT_EQ(plugin->controller->setParamNormalized(programId, programValue(3)), kResultOk);
    plugin->controller->setParamNormalized(idOf(drive), 0.9);
    plugin->handler->clearCalls();
    EXPECT_EQ(plugin->controller->setParamNormalized(programId, static_cast<float>(programValue(3))),
              kResultOk);
    EXPECT_TRUE(plugin->handler->calls().empty());
    EXPECT_EQ(plugin->controller->getParamNormalized(idOf(drive)), 0.9);
}

// A host that refuses the edits leaves the program as it was; one that refuses some of them ends
// with those parameters as they were, and the list shows the program asked for.
TEST_F(ProgramList, AProgramTheHostRefusesIsNotHalfApplied) {
    auto plugin = instance();
    plugin->handler->refuse(Call::begin);
    EXPECT_EQ(plugin->controller->setParamNormalized(programId, programValue(13)), kResultFalse);
    EXPECT_EQ(plugin->controller->getParamNormalized(programId), programValue(0));
    for (const Param i : allParams)
        EXPECT_EQ(plugin->controller->getParamNormalized(idOf(i)), defaults[static_cast<std::size_t>(i)])
            << i;
    EXPECT_EQ(plugin->programNotices(), 0);
}

// The host learns of every change of the program the title names: chosen in the browser (the
// controller's title), restored with the controller's state; not of a state that leaves it.
TEST_F(ProgramList, TheHostIsToldWhenTheSelectedProgramChanges) {
    auto plugin = instance();
    ProgramListInfo list{};
    ASSERT_EQ(plugin->units->getProgramListInfo(0, &list), kResultOk);
    auto lastNotice = [&] {
        const auto& calls = plugin->handler->calls();
        for (auto r = calls.rbegin(); r != calls.rend(); ++r)
            if (r->kind == Call::programList) return std::pair{static_cast<ProgramListID>(r->id), r->value};
        return std::pair{ProgramListID{-2}, -2.0};
    };

    ASSERT_EQ(plugin->controller->setParamNormalized(programId, programValue(9)), kResultOk);
    EXPECT_EQ(plugin->programNotices(), 1);
    EXPECT_EQ(lastNotice(), std::pair(list.id, 9.0));

    // A saved controller state titled with another factory preset: restored, told.
    ParamSet values = factoryPresets[15].values;
    auto block = encodeParamBlock(values);
    std::vector<std::uint8_t> state(block.begin(), block.end());
    auto title = encodeTitleBlock(u"Bus / Tape Soft Tops");
    state.insert(state.end(), title.begin(), title.end());
    plugin->handler->clearCalls();
    ASSERT_EQ(plugin->controller->setState(streamOf(state).get()), kResultOk);
    EXPECT_EQ(lastNotice(), std::pair(list.id, 15.0));
    EXPECT_EQ(plugin->controller->getParamNormalized(programId), programValue(15));

    // The processor's state alone keeps the title, so the program stays and nothing is told.
    plugin->handler->clearCalls();
    ASSERT_EQ(plugin->controller->setComponentState(
                  streamOf(std::vector<std::uint8_t>(block.begin(), block.end())).get()),
              kResultOk);
    EXPECT_EQ(plugin->programNotices(), 0);

    // A user preset's title names no program: told that the whole list is to be read again; the
    // parameter keeps the last program, and choosing another one still applies it.
    title = encodeTitleBlock(u"My Crunch");
    state.assign(block.begin(), block.end());
    state.insert(state.end(), title.begin(), title.end());
    ASSERT_EQ(plugin->controller->setState(streamOf(state).get()), kResultOk);
    EXPECT_EQ(lastNotice(), std::pair(list.id, -1.0));
    EXPECT_EQ(plugin->controller->getParamNormalized(programId), programValue(15));
    ASSERT_EQ(plugin->controller->setParamNormalized(programId, programValue(2)), kResultOk);
    EXPECT_EQ(lastNotice(), std::pair(list.id, 2.0));

    // The same state again changes nothing and tells nothing.
    plugin->handler->clearCalls();
    title = encodeTitleBlock(u"Vocal / Warm Lead");
    state.assign(block.begin(), block.end());
    state.insert(state.end(), title.begin(), title.end());
    ASSERT_EQ(plugin->controller->setState(streamOf(state).get()), kResultOk);
    EXPECT_EQ(plugin->programNotices(), 0);
}

// A session saved with a program chosen comes back with it: the processor's and the controller's
// states as saved, the program parameter on the program, nothing applied again.
TEST_F(ProgramList, ASessionSavedWithAProgramChosenRestoresIt) {
    auto before = instance();
    ASSERT_EQ(before->controller->setParamNormalized(programId, programValue(11)), kResultOk);
    before->render(noise(512));
    before->controller->setParamNormalized(idOf(tone), 0.25);  // edited after choosing
    before->render(noise(512));
    const auto processorState = before->saved(false);
    const auto controllerState = before->saved(true);

    auto after = instance();
    ASSERT_EQ(after->component->setState(streamOf(processorState).get()), kResultOk);
    ASSERT_EQ(after->controller->setComponentState(streamOf(processorState).get()), kResultOk);
    ASSERT_EQ(after->controller->setState(streamOf(controllerState).get()), kResultOk);
    EXPECT_EQ(after->controller->getParamNormalized(programId), programValue(11));
    EXPECT_EQ(after->handler->count(Call::perform), 0);
    EXPECT_EQ(after->handler->count(Call::programList), 1);
    // As every saved state holds them: in single precision.
    for (const Param i : allParams)
        EXPECT_EQ(after->controller->getParamNormalized(idOf(i)),
                  static_cast<float>(before->controller->getParamNormalized(idOf(i))))
            << i;
    EXPECT_EQ(after->controller->getParamNormalized(idOf(tone)), 0.25);
    EXPECT_EQ(after->saved(false), processorState);
    EXPECT_EQ(after->saved(true), controllerState);
}

// A host restoring a session may choose the saved program before it loads the saved states, and
// deliver the edits that choice made to the processor only after the states. The restored session
// still sounds as saved: where the states differ from the program, their values follow as edits.
TEST_F(ProgramList, ASessionRestoredWithTheProgramChosenFirstSoundsAsSaved) {
    const Frames input = noise(2048);
    auto before = instance();
    ASSERT_EQ(before->controller->setParamNormalized(programId, programValue(11)), kResultOk);
    before->render(input);
    before->controller->setParamNormalized(idOf(drive), 0.9);  // the host's own control, after the program
    before->render(input, {{idOf(drive), 0.9}});
    const auto processorState = before->saved(false);
    const auto controllerState = before->saved(true);

    auto loadStates = [&](Instance& plugin) {
        ASSERT_EQ(plugin.component->setState(streamOf(processorState).get()), kResultOk);
        ASSERT_EQ(plugin.controller->setComponentState(streamOf(processorState).get()), kResultOk);
        ASSERT_EQ(plugin.controller->setState(streamOf(controllerState).get()), kResultOk);
    };
    auto plain = instance();
    loadStates(*plain);
    EXPECT_EQ(plain->handler->count(Call::perform), 0);
    const Frames expected = plain->render(input);
    ASSERT_EQ(expected.size(), input.size());

    auto restored = instance();
    ASSERT_EQ(restored->controller->setParamNormalized(programId, programValue(11)), kResultOk);
    loadStates(*restored);
    EXPECT_EQ(restored->controller->getParamNormalized(idOf(drive)), static_cast<float>(0.9));
    EXPECT_EQ(restored->controller->getParamNormalized(programId), programValue(11));
    const Frames heard = restored->render(input);  // the program's edits, then the states' values
    ASSERT_EQ(heard.size(), input.size());
    EXPECT_TRUE(heard == expected);

    // Once the edits are superseded, a later state is not followed by edits.
    restored->handler->clearCalls();
    loadStates(*restored);
    EXPECT_EQ(restored->handler->count(Call::perform), 0);
}

}  // namespace
}  // namespace saturate::test
