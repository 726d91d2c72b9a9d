// The factory preset files this build wrote for hosts: one file per preset directly in the folder,
// each holding what the processor's and the controller's getState give once the preset is applied,
// so that a host loading it gets the same parameters and title as the editor's preset menu.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "params/title_block.h"
#include "presets/factory_presets.h"
#include "tests/host/memory_stream.h"
#include "tests/host/module_host.h"
#include "tests/host/process_data.h"
#include "tests/module/module_fixture.h"
#include "tests/params/param_print.h"
#include "vst3/module/class_ids.h"
#include "vst3/vstpreset/vst_preset.h"

namespace saturate {
namespace {

using namespace vst;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const fs::path folder(VANTORIX_FACTORY_PRESET_DIR);
constexpr std::size_t paramBlockSize = 76;

Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes saved(IComponent& component) {
    auto stream = testhost::MemoryStream::create();
    EXPECT_EQ(component.getState(stream.get()), kResultOk);
    return stream->bytes();
}

Bytes saved(IEditController& controller) {
    auto stream = testhost::MemoryStream::create();
    EXPECT_EQ(controller.getState(stream.get()), kResultOk);
    return stream->bytes();
}

std::string narrow(std::u16string_view text) { return utf8(text); }

class FactoryPresetFiles : public test::ModuleTest {
protected:
    IPtr<IComponent> newProcessor() const { return module->create<IComponent>(componentId); }
    IPtr<IEditController> newController() const { return module->create<IEditController>(controllerId); }

    // The preset file of a factory preset, read back; fails the test when it is missing or unreadable.
    static VstPreset read(const FactoryPreset& preset) {
        const auto decoded = decodeVstPreset(fileBytes(folder / fs::path(presetFileName(preset.name))));
        EXPECT_TRUE(decoded) << narrow(preset.name);
        return decoded.value_or(VstPreset{});
    }
};

TEST_F(FactoryPresetFiles, OneFilePerPresetLiesDirectlyInTheFolderNamedAfterThePreset) {
    std::set<fs::path> want, found;
    for (const FactoryPreset& preset : factoryPresets) want.insert(fs::path(presetFileName(preset.name)));
    ASSERT_EQ(want.size(), factoryPresets.size()) << "two presets share a file name";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path().string();
        found.insert(entry.path().filename());
    }
    EXPECT_EQ(found, want);
    EXPECT_TRUE(found.count(fs::path(u"Drums - Round Bus.vstpreset")));
}

TEST_F(FactoryPresetFiles, EachNamesTheProcessorClassAndThePresetAndHoldsBothStates) {
    const std::string processorClass = classIdText(*module->classId(0));
    for (const FactoryPreset& preset : factoryPresets) {
        SCOPED_TRACE(narrow(preset.name));
        const VstPreset file = read(preset);
        EXPECT_EQ(file.classId, processorClass);
        ASSERT_EQ(file.chunks.size(), 3u);
        EXPECT_EQ(file.chunks[0].id, componentChunk);
        EXPECT_EQ(file.chunks[1].id, controllerChunk);
        EXPECT_EQ(file.chunks[2].id, metaInfoChunk);
        const Bytes& info = file.chunks[2].bytes;
        EXPECT_EQ(metaInfoValue(std::string(info.begin(), info.end()), "Name"), narrow(preset.name));
    }
}

// A new processor that receives, as parameter changes, every edit the editor's preset menu sends
// for the preset (each changed parameter but Bypass and Oversampling) saves exactly the file's
// component state.
TEST_F(FactoryPresetFiles, TheComponentStateIsWhatTheProcessorSavesOnceThePresetIsApplied) {
    for (const FactoryPreset& preset : factoryPresets) {
        SCOPED_TRACE(narrow(preset.name));
        IPtr<IComponent> component = newProcessor();
        IPtr<IAudioProcessor> audio = query<IAudioProcessor>(component.get());
        ASSERT_TRUE(component && audio);
        ProcessSetup setup{0, kSample32, 512, 48000.0};
        SpeakerArrangement in = kStereo, out = kStereo;
        ASSERT_EQ(audio->setupProcessing(&setup), kResultOk);
        ASSERT_EQ(audio->setBusArrangements(&in, 1, &out, 1), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
        ASSERT_EQ(audio->setProcessing(true), kResultOk);
        testhost::ProcessBlock block({kSample32, 2, 2, 64});
        for (const Param i : allParams)
            if (i != bypass && i != oversampling && std::abs(preset.values[i] - defaults[i]) >= 1e-7)
                block.changes().add(paramId(i)).point(0, preset.values[i]);
        ASSERT_EQ(audio->process(block.data()), kResultOk);
        EXPECT_EQ(saved(*component), read(preset).chunks.at(0).bytes);
    }
}

// Loading as a host does: the processor takes the component state, the controller the component
// state and then its own; both then report the preset's values, the controller also its title.
TEST_F(FactoryPresetFiles, LoadingOneIntoANewInstanceGivesThePresetsValuesAndTitle) {
    for (const FactoryPreset& preset : factoryPresets) {
        SCOPED_TRACE(narrow(preset.name));
        const VstPreset file = read(preset);
        ASSERT_TRUE(file.chunk(componentChunk) && file.chunk(controllerChunk));
        const Bytes& component = file.chunk(componentChunk)->bytes;
        IPtr<IComponent> processor = newProcessor();
        IPtr<IEditController> controller = newController();
        ASSERT_TRUE(processor && controller);
        ASSERT_EQ(processor->setState(testhost::MemoryStream::create(component).get()), kResultOk);
        ASSERT_EQ(controller->setComponentState(testhost::MemoryStream::create(component).get()), kResultOk);
        ASSERT_EQ(
            controller->setState(testhost::MemoryStream::create(file.chunk(controllerChunk)->bytes).get()),
            kResultOk);

        EXPECT_EQ(saved(*processor), component);
        for (const Param i : allParams)
            EXPECT_EQ(controller->getParamNormalized(paramId(i)),
                      static_cast<double>(static_cast<float>(preset.values[i])))
                << "parameter " << i;
        const Bytes state = saved(*controller);
        ASSERT_EQ(state.size(), paramBlockSize + titleBlockSize);
        std::u16string title;
        ASSERT_TRUE(decodeTitleBlock(std::span(state).subspan(paramBlockSize), title));
        EXPECT_EQ(title, preset.name);
    }
}

// Hosts look in <root>/<company>/<plug-in name>/; the install step uses the processor class's
// vendor and name with the characters that folders cannot hold replaced.
TEST(FactoryPresetFolder, TheInstallFolderIsNamedAfterTheVendorAndTheProcessorClass) {
    const auto safe = [](std::string_view text) {
        return utf8(fileSafeName(std::u16string(text.begin(), text.end()), u'_'));
    };
    EXPECT_EQ(std::string(VANTORIX_PRESET_SUBFOLDER), safe(identity::vendor) + "/" + safe(identity::name));
}

}  // namespace
}  // namespace saturate
