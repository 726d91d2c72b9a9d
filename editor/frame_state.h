// The editor's clocks and the repaint decision. Ticks are milliseconds and 0 means never; every
// elapsed time is an unsigned difference, so a start tick in the future reads as long past and its
// animation as finished. `frameState` captures everything a frame depends on that can change
// without a window message; the timer repaints only when it differs from the last painted one or
// an animation runs.
#pragma once

#include "editor/editor_model.h"
#include "editor/editor_state.h"

#include <cstdint>

namespace saturate {

// Lengths in ms: each thing lasts while less than its span has passed since its tick.
inline constexpr std::uint64_t toggleSpan = 570;  // Advanced, Bypass and hover animations
inline constexpr std::uint64_t freshSpan = 125;   // meter data
inline constexpr std::uint64_t noteSpan = 2400;   // a status note
inline constexpr std::uint64_t pulseSpan = 235;   // a transient pulse of the display
inline constexpr std::uint64_t tabFlashSpan = 370;
inline constexpr std::uint64_t dragFlashSpan = 350;  // a dragged knob's face lighting up
inline constexpr std::uint64_t helpDelay = 500;      // rest before the help card is due
// The slow clock of lit faces moves in steps of this many ms: their colours drift by so little in a
// step that it looks continuous, and cells lit at rest repaint ten times a second, not every frame.
inline constexpr std::uint64_t phaseStep = 100;

// Smoothstep: (3 - 2t)·t² on 0..1, 1 above, 0 below and for a value that is not finite.
double smoothstep(double t) noexcept;

// min((now - start) / span, 1); 1 when animations are off or the start is 0 (never).
double timeFraction(std::uint64_t start, std::uint64_t now, std::uint64_t span, bool animate) noexcept;

// Whether the tick is set and less than `span` ms before now (a future tick is not).
bool within(std::uint64_t tick, std::uint64_t now, std::uint64_t span) noexcept;

// The animation clock in seconds, in whole steps of phaseStep, repeating every ten minutes; 0 with
// animations off.
double animationPhase(const EditorState& state, std::uint64_t now) noexcept;

// How far the Advanced panel has opened, un-eased (the value a toggle stores in advancedFrom), and
// eased for drawing.
double advancedReach(const EditorState& state, std::uint64_t now) noexcept;
double advancedOpenness(const EditorState& state, std::uint64_t now) noexcept;

// Meter data that arrived less than 125 ms ago, not in the future.
bool meterFresh(const MeterData& meter, std::uint64_t now) noexcept;

// The snapshot of one frame, from the model's parameters, title revision and meter data.
FrameState frameState(const EditorState& state, const ParamSet& values, std::uint64_t titleRevision,
                      const MeterData& meter, std::uint64_t now) noexcept;
FrameState frameState(const EditorState& state, const EditorModel& model, std::uint64_t now) noexcept;

// Whether the timer must repaint: no valid last frame, either frame animating, any parameter that
// does not compare equal (NaN never does), or any other field changed.
bool needsRepaint(const EditorState& state, const FrameState& next) noexcept;

}  // namespace saturate
