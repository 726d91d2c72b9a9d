// Rendering a file through the plug-in: the block loop with sample-accurate automation, the
// latency trimmed and the tail flushed so that the output lines up with the input, a progress bar,
// and the summary of levels, meter readings and speed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/vantorix/audio_file.h"
#include "tools/vantorix/automation.h"
#include "tools/vantorix/plugin_host.h"

namespace saturate::cli {

struct RenderOptions {
    int blockSize = 512;
    bool wide = false;         // 64-bit samples
    bool keepLatency = false;  // write the plug-in's delay too: the output is longer by it
    bool progress = false;     // draw a progress bar on stderr
    // For the summary: what was read and written, and the settings the render started from.
    std::string inputLabel, outputLabel, settings;
};

// One automation change, resolved: at input frame `frame` the parameter takes `value`.
struct AutomationPoint {
    std::int64_t frame;
    const ParameterEntry* parameter;
    double value;
    int line;
};

// Resolves the lines against the controller: titles, value texts and times within the input.
// Throws Failure naming the file and line of the first that cannot be used.
std::vector<AutomationPoint> resolveAutomation(const std::vector<AutomationLine>& lines,
                                               const std::string& name, const PluginHost& host,
                                               const InputAudio& input);

// Runs the whole input through the started processor into `output` and commits it; prints the
// summary to `report`. Throws Failure (the output's temporary file is then removed).
void render(PluginHost& host, InputAudio& input, OutputAudio& output,
            const std::vector<AutomationPoint>& automation, const RenderOptions& options, std::FILE* report);

// Set by a signal handler: the render stops at the next block and writes nothing.
void requestStop() noexcept;

}  // namespace saturate::cli
