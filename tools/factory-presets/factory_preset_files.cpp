/*
 * Preset files are made by driving a real Controller rather than by assembling the state by hand.
 * For each entry of factoryPresets, fileOf applies the values and the title, saves the processor
 * and controller states through written, adds the meta info and encodes the three chunks. The
 * title and values must be in place before either state is saved.
 */
#include "tools/factory-presets/factory_preset_files.h"

#include <stdexcept>

#include "presets/factory_presets.h"
#include "tests/host/memory_stream.h"
#include "vst3/controller/controller.h"
#include "vst3/module/class_ids.h"
#include "vst3/module/state_stream.h"
#include "vst3/vstpreset/vst_preset.h"

namespace saturate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the callback on a new memory stream and returns what it wrote. Any result other than
// kResultOk throws, so a partly written state never reaches a file.
template <class Write>
Bytes written(Write&& write) {
    const vst::IPtr<testhost::MemoryStream> stream = testhost::MemoryStream::create();
    if (write(stream.get()) != vst::kResultOk) throw std::runtime_error("a saved state could not be written");
    return stream->bytes();
}

// A new controller, the preset applied and titled as the editor's preset menu does it.
PresetFile fileOf(const FactoryPreset& preset) {
    const auto controller = vst::IPtr<Controller>::adopt(new Controller);
    controller->applyPreset(preset.values);
    controller->setPresetTitle(std::u16string(preset.name));
    // The processor has followed every edit, so its state is the block of the same values.
    ParamSet values = controller->currentValues();
    // Both states come from the same controller after the preset is applied, so the two chunks
    // describe the same values.
    const Bytes component = written([&](vst::IBStream* s) { return state(s, values, true); });
    const Bytes edit = written([&](vst::IBStream* s) { return controller->getState(s); });
    const std::string info = presetMetaInfo(preset.name, identity::name, identity::componentSubCategories);
    // The meta info goes in as its plain characters, without a terminating zero.
    const std::vector<PresetChunk> chunks{{componentChunk, component},
                                          {controllerChunk, edit},
                                          {metaInfoChunk, Bytes(info.begin(), info.end())}};
    return {std::u16string(preset.name), presetFileName(preset.name),
            encodeVstPreset(identity::component, chunks)};
}

}  // namespace

std::vector<PresetFile> factoryPresetFiles() {
    std::vector<PresetFile> files;
    // Files keep the order of factoryPresets. One failing preset throws out of the loop, so the
    // caller gets the full list or none.
    for (const FactoryPreset& preset : factoryPresets) files.push_back(fileOf(preset));
    return files;
}

}  // namespace saturate
