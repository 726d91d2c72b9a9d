// A picture of the plug-in's editor: the view is made by the loaded controller and embedded in a
// window of this program's own on the X server, as a Linux host embeds it, clicked where the request
// asks, run until it has painted, and its window's pixels are written as a PNG file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "tools/vantorix/plugin_host.h"

namespace saturate::cli {

// The editor's width range and its design width; the height follows the design's aspect.
inline constexpr int snapshotMinWidth = 486;
inline constexpr int snapshotMaxWidth = 1296;
inline constexpr int snapshotDefaultWidth = 648;
constexpr int snapshotHeight(int width) noexcept { return (width * 444 + 324) / 648; }

struct SnapshotRequest {
    std::filesystem::path output;                // the PNG file
    std::filesystem::path plugin;                // the bundle or module
    int width = snapshotDefaultWidth;            // snapshotMinWidth..snapshotMaxWidth
    std::optional<std::filesystem::path> audio;  // played through the processor while the editor runs
    bool curveView = false;                      // the Curve tab clicked
    bool advanced = false;                       // the Advanced button clicked
};

// Loads the plug-in, lets `configure` set it up (preset and values), opens the editor and writes
// its picture to the output through a temporary file. Throws Failure with nothing left behind when
// there is no X server, the plug-in or its editor refuses a step, or the file cannot be written.
void snapshot(const SnapshotRequest& request, const std::function<void(PluginHost&)>& configure);

}  // namespace saturate::cli
