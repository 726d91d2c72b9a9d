// The presets the command line can name: the factory presets, the user presets of the plug-in's
// library (.vantorixpreset) and the VST 3 preset files (.vstpreset) in the folders hosts keep them
// in, or any such file by its path. A file is taken for what its bytes are, whatever its name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "params/parameters.h"
#include "tools/vantorix/plugin_host.h"
#include "vst3/vstpreset/vst_preset.h"

namespace saturate::cli {

// A preset resolved and checked before the plug-in is loaded.
struct ChosenPreset {
    std::u16string title;             // its name, as the editor shows it
    std::optional<ParamSet> values;   // a factory or user preset
    std::optional<VstPreset> states;  // a VST 3 preset file: its chunks, class ID and Comp checked
    std::filesystem::path file;       // where it was read from; empty for a factory preset
};

// --preset NAME (factory, then user library, then host folders; case ignored) or --preset-file
// FILE. Nothing when neither is given. Throws Failure naming the file and what is wrong with it.
std::optional<ChosenPreset> choosePreset(const std::optional<std::string>& name,
                                         const std::optional<std::filesystem::path>& file);

// Loads the preset as the editor or a host would: a user or factory preset through the controller,
// a VST 3 preset file's states into both halves. Bypass and Oversampling keep their values.
void loadChosenPreset(PluginHost& host, const ChosenPreset& preset);

// `vantorix presets`: every preset the command line can name, by source and folder.
int listPresets();

}  // namespace saturate::cli
