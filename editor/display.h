// The display between the display strip and the knob row: measured input and output peak envelopes
// (Signal view) or the static transfer curve lit by the measured input (Curve view), with a caption
// that says what is shown. It shrinks while the Advanced panel opens over its lower part. Its only
// state is the transient detector (pulseLevel, pulseTime), run before each frame is painted.
#pragma once

#include "editor/cells.h"

#include <cstdint>
#include <string_view>

namespace saturate {

// Where the display lies for an Advanced openness a (0..1): the area it draws in (clipped to),
// the plot from y 91 to bottom - 22 with its centre line and half height, and the caption row.
struct DisplayGeometry {
    motion::ui::RectF area;
    float bottom;
    float plotTop;
    float plotBottom;
    float centre;
    float half;
    float captionY;
};
DisplayGeometry displayGeometry(double openness) noexcept;

// The four meter levels as the display uses them: all 0 unless the data is fresh.
struct MeterReading {
    bool fresh = false;
    float input = 0.0f;
    float output = 0.0f;
    float difference = 0.0f;
    float overload = 0.0f;
};
MeterReading meterReading(const MeterData& meter, std::uint64_t now) noexcept;

// The values the processor actually runs with: Drive, Bypass, Legacy Wet Blend and the band mixes
// as the route word reports them; every other value, and all of them for a route of 0 (absent),
// the editor's own.
ParamSet effectiveValues(const ParamSet& values, std::uint64_t route) noexcept;

// The Curve view's caption for the editor's values, the effective ones and the route (0 = absent).
std::u16string_view curveCaption(const ParamSet& values, const ParamSet& effective, std::uint64_t route,
                                 const MeterReading& reading) noexcept;

// The curve's colour: grey when the effective Bypass is on, else the voicing's colour (opaque).
motion::ui::Argb curveColour(const ParamSet& effective) noexcept;

// Whether the snapshot holds envelopes worth drawing: fresh, some points, some value above 0.0005.
bool usableEnvelopes(const ScopeBlock& block, bool fresh) noexcept;

// Rows of the plot in base units, top to bottom.
struct PlotRows {
    float top = 0.0f;
    float bottom = 0.0f;
};

// The rows the Signal view's live ink reaches: the envelopes' span with room for their lines'
// width and a pixel's rounding at every size when they are usable (`usableEnvelopes`), else the
// whole plot, where its message and peak markers show.
PlotRows signalInk(const DisplayGeometry& d, const ScopeBlock& block, bool usable) noexcept;

// The rows the Curve view's curve, its glow and markers reach for the values, the meters' route
// (0 = none) and reading: a little around the plot, and further where the lit part's glow and
// markers go.
PlotRows curveInk(const DisplayGeometry& d, const ParamSet& values, std::uint64_t route,
                  const MeterReading& reading) noexcept;

// The Signal view's message when no envelopes are drawn.
std::u16string_view signalMessage(const MeterReading& reading) noexcept;

// The transient detector, run once for every frame before it is painted: a fresh input peak that
// rises clearly above the last one starts a pulse (unless one started within 80 ms). The pulse value
// of a frame at `now` is 0 when a transient has just started, rising to 1 (no pulse) over 235 ms.
void runTransientDetector(EditorState& state, const MeterData& meter, std::uint64_t now) noexcept;
double pulseValue(const EditorState& state, std::uint64_t now) noexcept;
// The detector on one input peak, then the pulse value: what one frame sees.
double transientPulse(EditorState& state, float input, std::uint64_t now) noexcept;

// The alpha of envelope bar j of n at pulse p: 38, raised near a highlight that starts at the newest
// bar and slides a third of the width to the left as the pulse fades.
int barAlpha(int j, int n, double p) noexcept;

// The glow stroke under a curve segment inside the input swing: `middle` is the magnitude of the
// segment's midpoint, `ring` the pulse ring's amplitude, p the pulse, `difference` the added peak.
struct Glow {
    float width;
    int alpha;
};
Glow segmentGlow(double middle, double ring, double p, float difference) noexcept;

// The display's still part, its background and grid, which lies under everything else of it.
void displayBackdrop(motion::ui::Graphics& graphics, double openness);

// Everything of the display over its backdrop, tabs included (Signal or Curve by state.signalView).
void graph(Scene& scene, double openness);

}  // namespace saturate
