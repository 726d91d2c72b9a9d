// `vantorix preset export`: the plug-in's current settings as a VST 3 preset file that hosts load.
#pragma once

#include <filesystem>
#include <string>

#include "tools/vantorix/plugin_host.h"

namespace saturate::cli {

// Refuses (Failure) an output a preset file cannot be written to: a name not ending in
// ".vstpreset", a missing folder, a folder in its place. Checked before anything is loaded.
void checkPresetOutput(const std::filesystem::path& output);

// Brings the processor to the controller's values, saves both halves' states and writes them with
// the meta info naming `name` to `output`: a temporary file beside it, flushed, then moved onto it,
// so `output` is either as it was or complete. Throws Failure with no temporary file left.
void exportPreset(PluginHost& host, std::u16string_view name, const std::filesystem::path& output);

}  // namespace saturate::cli
