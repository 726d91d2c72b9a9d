// The editor's one layout: the design's size, the rectangle of every control and part of the frame
// in base units of that design, the palette shared by every painting routine, and the small tables
// that map the centre knob and the cut knob to their parameters. Painting, the repaint planner, hit
// testing and the window all read these, so what is drawn, repainted and clicked coincide, and
// moving a control here moves it everywhere.
#pragma once

#include "draw/geometry.h"
#include "params/parameters.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace saturate {

// The design: every position of the editor is in base units of a frame this size, stretched to the
// window's pixels.
inline constexpr int baseWidth = 648;
inline constexpr int baseHeight = 444;
inline constexpr motion::ui::RectF baseFrame{0, 0, baseWidth, baseHeight};
// The design's aspect, height over width (444/648).
inline constexpr double baseAspect = double{baseHeight} / baseWidth;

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

// The editor's controls. Ids 0..17 are the parameters' controls, each numbered as its parameter
// (control(p)); the editor's own controls, without a parameter, follow them: 18 to 23.
enum class Control : int {
    noControl = -1,
    advancedButton = paramCount,
    presetsButton,
    signalTab,
    curveTab,
    scopeSelector,
    cutTargetSelector
};
using enum Control;
static_assert(static_cast<int>(cutTargetSelector) == 23);

// The control of a parameter, and the parameter of a control (none for the editor's own controls
// and for noControl).
constexpr Control control(Param p) noexcept { return static_cast<Control>(static_cast<int>(p)); }
constexpr std::optional<Param> paramOf(Control c) noexcept { return paramAt(static_cast<int>(c)); }
// Whether a control is the given parameter's.
constexpr bool operator==(Control c, Param p) noexcept { return c == control(p); }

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

// The parts of the frame, top to bottom: the header (logo, Colour and Presets buttons), the display
// strip (tabs and the cut group), the display, the Advanced panel over the display's lower part,
// the knob row and the status strip.
inline constexpr float headerBottom = 51;
inline constexpr motion::ui::RectF cutGroup{430, 51, 218, 38};  // cut target selector and cut knob
inline constexpr motion::ui::RectF advancedPanelArea{0, 193, baseWidth, 99};
inline constexpr motion::ui::RectF knobRowArea{0, 292, baseWidth, 110};
inline constexpr motion::ui::RectF statusStripArea{0, 402, baseWidth, 42};

// Where a band's ink reaches with the one-unit divider centred on its top edge, and with one on
// its bottom edge as well.
constexpr motion::ui::RectF withTopDivider(const motion::ui::RectF& r) noexcept {
    return {r.x, r.y - 0.5f, r.width, r.height + 0.5f};
}
constexpr motion::ui::RectF withDividers(const motion::ui::RectF& r) noexcept {
    return {r.x, r.y - 0.5f, r.width, r.height + 1};
}

// Segment i of a selector split into n equal cells across its width.
constexpr motion::ui::RectF segment(const motion::ui::RectF& r, int n, int i) noexcept {
    const float w = r.width / static_cast<float>(n);
    return {r.x + w * static_cast<float>(i), r.y, w, r.height};
}
// The segment of n under base x (kept to 0..n-1).
constexpr int segmentAt(const motion::ui::RectF& r, int n, int x) noexcept {
    return std::clamp((x - static_cast<int>(r.x)) * n / static_cast<int>(r.width), 0, n - 1);
}

// The resize grip in the bottom right corner: the area a press takes, the three lines drawn there
// (from (gripLines.x + k, bottom) to (right, gripLines.y + k) for k = 0, 4, 8) and where their ink
// can reach.
inline constexpr motion::ui::RectF resizeGripArea{622, 402, 26, 42};
inline constexpr motion::ui::RectF gripLines{631, 426, 13, 13};
inline constexpr motion::ui::RectF gripReach{630, 425, 15, 15};

// The voicing menu opened below the Colour button: one row per voicing.
inline constexpr motion::ui::RectF voicingMenuArea{280, 51, 187, 182};
constexpr motion::ui::RectF voicingRow(int row) noexcept {
    return {voicingMenuArea.x, voicingMenuArea.y + 26.0f * static_cast<float>(row), voicingMenuArea.width,
            26};
}

inline constexpr int controlCount = static_cast<int>(controlRects.size());
constexpr bool knownControl(Control id) noexcept {
    return static_cast<int>(id) >= 0 && static_cast<int>(id) < controlCount;
}

namespace detail {
// Not constexpr: a constant expression that asks for an unknown control does not compile.
inline motion::ui::RectF unknownControl() noexcept { return {}; }
}  // namespace detail

// The rectangle of a control. An unknown id (noControl among them) is an error, not any control's
// place: a constant expression that asks for one does not compile, and at run time it gives an
// empty rectangle at the origin, which nothing is drawn in and no point hits.
constexpr motion::ui::RectF bounds(Control id) noexcept {
    return knownControl(id) ? controlRects[static_cast<std::size_t>(id)] : detail::unknownControl();
}

// The rectangle of a parameter's control.
constexpr motion::ui::RectF bounds(Param p) noexcept { return bounds(control(p)); }

// The centre knob's cell (id 1) and the cut knob's (id 16), whatever parameter they show.
inline constexpr Control centreKnob = control(legacyWetBlend);
inline constexpr Control cutKnob = control(lowCutFrequency);

// The controls of the frame in focus order, which is also the order a point is hit tested in: without
// the Advanced panel, and with it open.
inline constexpr std::array<Control, 12> basicOrder{
    presetsButton,  control(colour), signalTab,  curveTab,        cutTargetSelector, cutKnob,
    control(drive), scopeSelector,   centreKnob, control(output), advancedButton,    control(bypass)};
inline constexpr std::array<Control, 16> detailOrder{presetsButton,       control(colour),
                                                     signalTab,           curveTab,
                                                     cutTargetSelector,   cutKnob,
                                                     control(tone),       control(lowGuard),
                                                     control(compensate), control(oversampling),
                                                     control(drive),      scopeSelector,
                                                     centreKnob,          control(output),
                                                     advancedButton,      control(bypass)};
// The Advanced panel's controls, hit tested after the others while it is open.
inline constexpr std::array<Control, 4> advancedControls{control(tone), control(lowGuard),
                                                         control(compensate), control(oversampling)};

// Whether the pixel (x, y) in base units lies in r: left and top edges in, right and bottom out.
constexpr bool has(const motion::ui::RectF& r, int x, int y) noexcept {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    return fx >= r.x && fx < r.x + r.width && fy >= r.y && fy < r.y + r.height;
}

// The cells of the scope selector (Boost, Low, Mid, High), of the Oversampling selector (1x to 8x)
// and of the cut target selector (Low Cut, High Cut).
constexpr motion::ui::RectF scopeSegment(int i) noexcept { return segment(bounds(scopeSelector), 4, i); }
constexpr motion::ui::RectF oversamplingSegment(int i) noexcept {
    return segment(bounds(control(oversampling)), 4, i);
}
constexpr motion::ui::RectF cutTargetSegment(int i) noexcept {
    return segment(bounds(cutTargetSelector), 2, i);
}

// The cut group's knob: its dial, its value box and the lamp under each cut target cell.
inline constexpr motion::ui::RectF cutDial{528, 58, 24, 24};
inline constexpr motion::ui::RectF cutValueBox{554, 51, 94, 38};
constexpr motion::ui::RectF cutLamp(int k) noexcept {
    return {cutTargetSegment(k).x + 10, 85, cutTargetSegment(k).width - 20, 2};
}

// The parameter behind the centre knob for each scope, and the scope selector's labels.
inline constexpr std::array<Param, 4> mixParams{boost, lowMix, midMix, highMix};
inline constexpr std::array<std::u16string_view, 4> scopeLabels{u"Boost", u"Low", u"Mid", u"High"};

// The centre knob's parameter; a scope outside 0..3 is taken as the nearest one.
Param mixParam(int scope) noexcept;

// The cut frequency the cut knob edits: High Cut Frequency when the Cutoff Edit Target is finite,
// within 0..1 and twice it rounds (halves away from zero) to 1; Low Cut Frequency otherwise, so the
// legacy "both" setting (1.0) edits the low cut.
Param cutoffParam(const ParamSet& values) noexcept;

// The parameters whose controls are dragged, stepped, typed into and reset: 0, 2, 4, 5, 11..14, 16, 17.
constexpr bool dialParam(Param p) noexcept {
    switch (p) {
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
// The parameter of a dial's control; none for every other control.
constexpr std::optional<Param> dialOf(Control c) noexcept {
    const std::optional<Param> p = paramOf(c);
    return p && dialParam(*p) ? p : std::nullopt;
}

}  // namespace saturate
