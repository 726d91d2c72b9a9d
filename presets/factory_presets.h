// The eighteen built-in presets. Each leaves Bypass and Oversampling alone when applied; the values
// written a/b are the double quotients that give the stored values exactly.
#pragma once

#include <array>
#include <string_view>

#include "params/parameters.h"

namespace saturate {

// A name as shown to the user, with its group before the slash where it has one, and the stored
// values, not the dB or step figures they come from.
struct FactoryPreset {
    std::u16string_view name;
    ParamSet values;
};

namespace presetdetail {

// Drive, Output, Colour, Tone, Low Guard, Compensate, Low/Mid/High Mix; the rest as every preset has it.
constexpr ParamSet preset(double driveDb, double outputSteps, int voicing, double toneValue, double guard,
                          bool compensated, double low, double mid, double high) {
    // Bypass is not assigned below and stays as the empty initialiser leaves it.
    ParamSet v{};
    // A drive of 6.6 dB is stored as 6.6 / 30 = 0.22.
    v[drive] = driveDb / 30;
    v[legacyWetBlend] = 1.0;
    // 18 steps is the middle, 0.5; fractions of a step are fine, so 16.5 gives about 0.458.
    v[output] = outputSteps / 36;
    // The divisor must stay a double: voicing is an int, and dividing by a plain 6 would turn 1 to
    // 5 into 0. Voicing 3 gives 0.5.
    v[colour] = voicing / 6.0;
    v[tone] = toneValue;
    v[lowGuard] = guard;
    v[compensate] = compensated ? 1.0 : 0.0;
    v[oversampling] = 2.0 / 3.0;
    // The bands are set apart so that a preset can hold one back: Tube Presence has 0.36 * 0.62 =
    // 0.2232 in the low band against 0.62 in the others.
    v[lowMix] = low;
    v[midMix] = mid;
    v[highMix] = high;
    return v;
}

}  // namespace presetdetail

// Built at compile time, one table for the whole program. The size is written out: an entry too
// many fails to compile, but one too few leaves an empty preset at the end, so change the 18 along
// with the list.
inline constexpr std::array<FactoryPreset, 18> factoryPresets{{
    {u"Initialize", presetdetail::preset(6.6, 18, 0, 0.5, 0.0, false, 1.0, 1.0, 1.0)},
    {u"Vocal / Close and Round", presetdetail::preset(5, 18, 0, 0.54, 0.25, true, 0.68, 0.68, 0.68)},
    {u"Vocal / Warm Lead", presetdetail::preset(8.5, 17, 3, 0.515, 0.25, true, 0.63, 0.63, 0.63)},
    {u"Vocal / Forward Rap", presetdetail::preset(11, 16.5, 6, 0.555, 0.36, true, 0.48, 0.48, 0.48)},
    {u"Vocal / Stacked Doubles", presetdetail::preset(9, 17.3, 3, 0.455, 0.34, true, 0.49, 0.49, 0.49)},
    {u"Vocal / Smooth Tops", presetdetail::preset(8, 17, 0, 0.36, 0.32, true, 0.71, 0.71, 0.71)},
    {u"Vocal / Edge Send", presetdetail::preset(17, 15, 6, 0.565, 0.41, true, 1.0, 1.0, 1.0)},
    {u"Bass / Keep the Fundamental", presetdetail::preset(12, 17, 3, 0.54, 0.8, true, 0.67, 0.67, 0.67)},
    {u"Drums / Round Bus", presetdetail::preset(5.7, 18, 0, 0.47, 0.61, true, 0.56, 0.56, 0.56)},
    {u"Drums / Parallel Edge", presetdetail::preset(17, 17.2, 6, 0.585, 0.25, true, 0.41, 0.41, 0.41)},
    {u"Guitar / Warm Body", presetdetail::preset(8.8, 17, 3, 0.435, 0.15, true, 0.65, 0.65, 0.65)},
    {u"Synth / Soft Contours", presetdetail::preset(7.5, 17, 0, 0.425, 0.29, true, 0.62, 0.62, 0.62)},
    {u"Mix Bus / Low Drive", presetdetail::preset(2.3, 18, 0, 0.5, 0.48, true, 0.45, 0.45, 0.45)},
    {u"Texture / Push Hard", presetdetail::preset(23, 14.5, 6, 0.41, 0.14, true, 0.67, 0.67, 0.67)},
    {u"Vocal / Tube Presence", presetdetail::preset(8, 17, 1, 0.515, 0.3, true, 0.36 * 0.62, 0.62, 0.62)},
    {u"Bus / Tape Soft Tops", presetdetail::preset(6, 18, 2, 0.47, 0.38, true, 0.64, 0.64, 0.4096)},
    {u"Drums / Transistor Bite", presetdetail::preset(12, 17, 4, 0.525, 0.32, true, 0.48, 0.48, 0.48)},
    {u"Bass / Diode Grind", presetdetail::preset(14, 17, 5, 0.52, 0.5, true, 0.1325, 0.53, 0.53)},
}};

}  // namespace saturate
