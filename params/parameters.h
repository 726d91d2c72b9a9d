// The eighteen parameters: table, normalized <-> plain mapping, display text.
// Everything here is a pure function of its arguments; values travel as normalized doubles in 0..1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// saturate: the program's own code, from the parameter model and the engine to the edit session,
// the editor and the plug-in doors.
namespace saturate {

inline constexpr int paramCount = 18;
inline constexpr std::uint32_t paramIdBase = 0x56530100u;

// Parameter indices, in table order: a parameter's place in every table below, in a ParamSet and in
// the host's list. Distinct from every other number (the editor's control ids above all).
enum class Param : int {
    drive,
    legacyWetBlend,
    output,
    colour,
    tone,
    lowGuard,
    compensate,
    bypass,
    oversampling,
    lowCut,
    highCut,
    lowMix,
    midMix,
    highMix,
    boost,
    cutoffEditTarget,
    lowCutFrequency,
    highCutFrequency,
};
using enum Param;
static_assert(static_cast<int>(highCutFrequency) == paramCount - 1);

// A parameter's position in the tables, and the parameter at a position (none outside the table).
constexpr std::size_t slot(Param p) noexcept { return static_cast<std::size_t>(p); }
constexpr std::optional<Param> paramAt(int position) noexcept {
    if (position < 0 || position >= paramCount) return std::nullopt;
    return static_cast<Param>(position);
}

// Every parameter in table order.
inline constexpr std::array<Param, paramCount> allParams = [] {
    std::array<Param, paramCount> all{};
    for (int i = 0; i < paramCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<Param>(i);
    return all;
}();

// A table with one entry per parameter, read by parameter (or by position, as an array).
template <typename T>
struct ParamTable : std::array<T, paramCount> {
    using std::array<T, paramCount>::operator[];
    constexpr T& operator[](Param p) noexcept { return std::array<T, paramCount>::operator[](slot(p)); }
    constexpr const T& operator[](Param p) const noexcept {
        return std::array<T, paramCount>::operator[](slot(p));
    }
};

// Normalized values of every parameter.
using ParamSet = ParamTable<double>;

// Host parameter flags.
inline constexpr std::int32_t flagAutomatable = 1;
inline constexpr std::int32_t flagReadOnly = 2;
inline constexpr std::int32_t flagList = 8;
inline constexpr std::int32_t flagHidden = 16;
inline constexpr std::int32_t flagProgramChange = 0x8000;
inline constexpr std::int32_t flagBypass = 0x10000;

inline constexpr ParamTable<std::u16string_view> labels{
    u"Drive",
    u"Legacy Wet Blend",
    u"Output",
    u"Colour",
    u"Tone",
    u"Low Guard",
    u"Compensate",
    u"Bypass",
    u"Oversampling",
    u"Low Cut",
    u"High Cut",
    u"Low Mix",
    u"Mid Mix",
    u"High Mix",
    u"Boost",
    u"Cutoff Edit Target",
    u"Low Cut Frequency",
    u"High Cut Frequency",
};

inline constexpr ParamTable<std::u16string_view> units{
    u" dB", u"%", u" dB", u"",  u"%", u"%",   u"", u"",    u"x",
    u"",    u"",  u"%",   u"%", u"%", u" dB", u"", u" Hz", u" Hz",
};

inline constexpr ParamSet defaults{
    0.22, 1.0, 0.5, 0.0, 0.5, 0.0, 0.0, 0.0, 2.0 / 3.0, 0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0,
};

inline constexpr ParamTable<int> stepCounts{0, 0, 0, 6, 0, 0, 1, 1, 3, 1, 1, 0, 0, 0, 0, 2, 0, 0};

inline constexpr std::int32_t flagsHiddenLegacy = flagReadOnly | flagHidden;
inline constexpr std::int32_t flagsList = flagAutomatable | flagList;
inline constexpr ParamTable<std::int32_t> paramFlags{
    flagAutomatable, flagsHiddenLegacy, flagAutomatable,   flagsList,
    flagAutomatable, flagAutomatable,   flagAutomatable,   flagAutomatable | flagBypass,
    flagAutomatable, flagsHiddenLegacy, flagsHiddenLegacy, flagAutomatable,
    flagAutomatable, flagAutomatable,   flagAutomatable,   flagsList,
    flagAutomatable, flagAutomatable,
};

// Whether a host may write the parameter. The read-only ones exist only to read old saved states.
constexpr bool hostWritable(Param param) noexcept { return (paramFlags[param] & flagReadOnly) == 0; }

// Whether a preset sets the parameter: never Bypass or Oversampling, which stay as the user has
// them, nor a read-only one.
constexpr bool presetSets(Param param) noexcept {
    return param != bypass && param != oversampling && hostWritable(param);
}

// Voicing names, by voicing index (Colour k/6 selects voicing k).
inline constexpr std::array<std::u16string_view, 7> styles{
    u"Round", u"Tube", u"Tape", u"Warm", u"Transistor", u"Diode", u"Edge",
};

// The parameter of a host parameter ID, none for an unknown ID.
std::optional<Param> paramOf(std::uint32_t id) noexcept;
// The host parameter ID of a parameter.
constexpr std::uint32_t paramId(Param p) noexcept { return paramIdBase + static_cast<std::uint32_t>(p); }

// Sanitised normalized value: non-finite or negative -> 0, above 1 -> 1.
double normal(double x) noexcept;

// Voicing index 0..6 of a Colour value (halves round away from zero).
int style(double a) noexcept;

// Oversampling path 0..3 of an Oversampling value; the factor is 2^qualityIndex.
int qualityIndex(double a) noexcept;

// Plain value (dB, %, voicing, factor, switch, Hz, ...) of a normalized value.
double plain(Param param, double a) noexcept;

// Normalized value of a plain value; always sanitised.
double normalized(Param param, double x) noexcept;

// Normalized value of a cut frequency in Hz for index 16 (low) or 17 (high); 0 for off (hz <= 0).
double cutoffValue(Param param, double hz) noexcept;

// A cut's travel in percent: 0 for off, 1 for the mildest cut (normalized 0.025) up to 100 for the
// strongest (normalized 1), rising with the normalized value for both cuts. cutTravelValue is its
// inverse; 0 % and below (or NaN) is off.
double cutTravel(double a) noexcept;
double cutTravelValue(double percent) noexcept;

// The plain value a host sees through normalizedParamToPlain, and back. A stepped parameter shows
// its step index (Oversampling 0..3, not the factor 1..8), so that a host spacing its stops evenly
// between plain(0) and plain(1) meets every step once. Continuous parameters show `plain` wherever
// that rises with the normalized value; High Cut Frequency, whose frequency falls as the cut grows,
// shows its cut travel instead, so that plain(0) and plain(1) bound the range and every setting lies
// between them. The texts keep showing the factor and the frequency.
double hostPlain(Param param, double a) noexcept;
double hostNormalized(Param param, double x) noexcept;

// Writes the display text of a normalized value (NUL-terminated) into buffer.
// Returns the number of characters written, or a negative value when the text does not fit or the
// index is unknown (the buffer then holds an empty string when capacity > 0).
int valueText(Param param, double a, char16_t* buffer, int capacity) noexcept;

}  // namespace saturate
