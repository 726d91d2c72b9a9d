// The editor's one layout: the rectangle of every control in base units of the 648 x 444 design, the
// palette shared by every painting routine, and the small tables that map the centre knob and the
// cut knob to their parameters. Painting and hit testing both read `bounds`, so what is drawn and
// what is clicked coincide.
#pragma once

#include "draw/geometry.h"
#include "params/parameters.h"

#include <array>
#include <string_view>

namespace saturate {

namespace palette {
using motion::ui::Argb;
inline constexpr Argb background = 0xFF282823;  // the frame and every cell
inline constexpr Argb divider = 0xFF53554A;
inline constexpr Argb primary = 0xFFF5F2E8;    // text and icons
inline constexpr Argb secondary = 0xFFC7D2DB;  // captions, chevrons, status text
inline constexpr Argb focusedBorder = 0xEBBFC4C5;
inline constexpr Argb activeBorder = 0x92BFC4C5;  // on, open or selected
inline constexpr Argb idleBorder = 0x54BFC4C5;
inline constexpr Argb grip = 0xBE909CA4;
inline constexpr Argb menuBody = 0xFF22282B;
}  // namespace palette

// Rectangles by control id: 0..17 parameter indices, 18..23 the editor's own controls. Ids 1 and
// 11..14 share the centre knob, 16 and 17 the cut knob; 7, 9, 10 and 15 are the Bypass button.
inline constexpr std::array<motion::ui::RectF, 24> controlRects{{
    {0, 292, 216, 110},    // 0 Drive
    {216, 292, 216, 82},   // 1 centre knob
    {432, 292, 216, 110},  // 2 Output
    {280, 0, 187, 51},     // 3 Colour button
    {0, 193, 216, 99},     // 4 Tone (Advanced panel)
    {216, 193, 216, 99},   // 5 Low Guard (Advanced panel)
    {432, 193, 216, 41},   // 6 Compensate switch (Advanced panel)
    {577, 402, 45, 42},    // 7 Bypass button
    {432, 245, 216, 47},   // 8 Oversampling selector (Advanced panel)
    {577, 402, 45, 42},    // 9 (Bypass button)
    {577, 402, 45, 42},    // 10 (Bypass button)
    {216, 292, 216, 82},   // 11 centre knob as Low Mix
    {216, 292, 216, 82},   // 12 centre knob as Mid Mix
    {216, 292, 216, 82},   // 13 centre knob as High Mix
    {216, 292, 216, 82},   // 14 centre knob as Boost
    {577, 402, 45, 42},    // 15 (Bypass button)
    {520, 51, 128, 38},    // 16 cut knob as Low Cut Frequency
    {520, 51, 128, 38},    // 17 cut knob as High Cut Frequency
    {472, 402, 105, 42},   // 18 Advanced button
    {467, 0, 181, 51},     // 19 Presets button
    {0, 51, 77, 38},       // 20 Signal tab
    {77, 51, 77, 38},      // 21 Curve tab
    {216, 374, 216, 28},   // 22 scope selector
    {430, 51, 90, 38},     // 23 cut target selector
}};

// The rectangle of a control; every id outside 0..23, negative ones included, is the Bypass button.
constexpr motion::ui::RectF bounds(int id) noexcept {
    return id >= 0 && id < static_cast<int>(controlRects.size()) ? controlRects[id] : controlRects[bypass];
}

// Whether the pixel (x, y) in base units lies in r: left and top edges in, right and bottom out.
constexpr bool has(const motion::ui::RectF& r, int x, int y) noexcept {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= r.x && fx < r.x + r.width && fy >= r.y && fy < r.y + r.height;
}

// The parameter behind the centre knob for each scope, and the scope selector's labels.
inline constexpr std::array<int, 4> mixParams{boost, lowMix, midMix, highMix};
inline constexpr std::array<std::u16string_view, 4> scopeLabels{u"Boost", u"Low", u"Mid", u"High"};

// The centre knob's parameter; a scope outside 0..3 is taken as the nearest one.
int mixParam(int scope) noexcept;

// The cut frequency the cut knob edits: High Cut Frequency when the Cutoff Edit Target is finite,
// within 0..1 and twice it rounds (halves away from zero) to 1; Low Cut Frequency otherwise, so the
// legacy "both" setting (1.0) edits the low cut.
int cutoffParam(const ParamSet& values) noexcept;

// The controls that are dragged, stepped, typed into and reset: 0, 2, 4, 5, 11..14, 16, 17.
constexpr bool dialParam(int id) noexcept {
    switch (id) {
    case drive:
    case output:
    case tone:
    case lowGuard:
    case lowMix:
    case midMix:
    case highMix:
    case boost:
    case lowCutFrequency:
    case highCutFrequency:
        return true;
    default:
        return false;
    }
}

}  // namespace saturate
