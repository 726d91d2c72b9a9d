// A picture of the plug-in's editor: the view is made by the loaded controller and embedded in a
// window of this program's own on the X server, as a Linux host embeds it, clicked where the request
// asks, run until it has painted, and its window's pixels are written as a PNG file.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "editor/layout.h"
#include "editor/view_size.h"
#include "tools/vantorix/plugin_host.h"

namespace saturate::cli {

// The editor's width range and its design width; the height follows the design's aspect.
inline constexpr int snapshotMinWidth = minViewWidth;
inline constexpr int snapshotMaxWidth = maxViewWidth;
inline constexpr int snapshotDefaultWidth = baseWidth;
constexpr int snapshotHeight(int width) noexcept { return heightForWidth(width); }

// The centre of a control of the design, where a snapshot clicks it.
struct DesignPoint {
    double x, y;
};
constexpr DesignPoint centreOf(Control control) noexcept {
    const motion::ui::RectF r = bounds(control);
    return {r.x + r.width / 2.0, r.y + r.height / 2.0};
}
// The content scales a host may hand the editor; the picture is the width times the scale.
inline constexpr double snapshotMinScale = 1.0;
inline constexpr double snapshotMaxScale = 4.0;
// The editor's width in device pixels for a width of the design at 100 % and a scale.
inline int snapshotPixels(int width, double scale) noexcept {
    return static_cast<int>(std::lround(width * scale));
}
// A scale in the text of an option ("2", "1.5"); nullopt for anything else or outside the range.
inline std::optional<double> snapshotScale(const std::string& text) {
    char* end = nullptr;
    const double scale = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(scale) || scale < snapshotMinScale || scale > snapshotMaxScale)
        return std::nullopt;
    return static_cast<float>(scale);  // what reaches the editor, which takes a float
}

struct SnapshotRequest {
    std::filesystem::path output;                // the PNG file
    std::filesystem::path plugin;                // the bundle or module
    int width = snapshotDefaultWidth;            // snapshotMinWidth..snapshotMaxWidth, at 100 %
    std::optional<std::filesystem::path> audio;  // played through the processor while the editor runs
    bool curveView = false;                      // the Curve tab clicked
    bool advanced = false;                       // the Advanced button clicked
    double scale = 1.0;                          // the content scale, handed over before it opens
    std::chrono::seconds play{0};                // how long the audio plays; 0: its played part once
};

// What the audio cost while it played with the editor open: the CPU time of processing it (on a
// thread of its own, as a host's audio thread) and of the editor's run loop (its timers, window
// events and painting, on the thread it was opened on), over the time it played. Empty without
// audio.
struct PlayCost {
    std::chrono::nanoseconds played{}, audio{}, editor{};
};

// Loads the plug-in, lets `configure` set it up (preset and values), opens the editor and writes
// its picture to the output through a temporary file. Throws Failure with nothing left behind when
// there is no X server, the plug-in or its editor refuses a step, or the file cannot be written.
PlayCost snapshot(const SnapshotRequest& request, const std::function<void(PluginHost&)>& configure);

}  // namespace saturate::cli
