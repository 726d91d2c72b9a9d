#include "params/host_text.h"

#include "params/text_buffer.h"

#include "params/parameters.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace saturate {
namespace {

// ---- Host text -------------------------------------------------------------------------------------

// ASCII produced by the number formatter; plain values stay far below 32 characters.
struct Ascii {
    std::array<char, 32> chars{};
    int length = -1;  // negative when formatting failed or the index is unknown
};

// Fixed two decimals. to_chars rather than snprintf: the host's text must not follow the process
// locale's decimal comma, or our own parser (which reads '.') would refuse it. A value that rounds to
// zero prints as zero without a minus sign (Output and Tone can be slightly negative).
Ascii fixed2(double x, bool plusSign) noexcept {
    if (std::fabs(x) < 0.005) x = 0.0;
    Ascii text;
    char* first = text.chars.data();
    char* const last = first + text.chars.size();
    if (plusSign && !std::signbit(x)) *first++ = '+';
    const auto [end, error] = std::to_chars(first, last, x, std::chars_format::fixed, 2);
    if (error == std::errc{}) text.length = static_cast<int>(end - text.chars.data());
    return text;
}

Ascii wholeNumber(int n) noexcept {
    Ascii text;
    const auto [end, error] = std::to_chars(text.chars.data(), text.chars.data() + text.chars.size(), n);
    if (error == std::errc{}) text.length = static_cast<int>(end - text.chars.data());
    return text;
}

Ascii asciiText(Param param, double value) noexcept {
    switch (param) {
    case drive:
    case legacyWetBlend:
    case tone:
    case lowGuard:
    case lowMix:
    case midMix:
    case highMix:
    case boost:
    case lowCutFrequency:  // the frequency in Hz, 0 when the cut is off
    case highCutFrequency:
        return fixed2(plain(param, value), false);
    case output:
        return fixed2(plain(output, value), true);
    case oversampling:
        return wholeNumber(1 << qualityIndex(value));  // qualityIndex sends NaN and negatives to 1x
    default:
        return Ascii{};
    }
}

int widen(const Ascii& text, char16_t* buffer, int capacity) noexcept {
    const bool formatted = text.length >= 0;  // else the formatter failed or the index is unknown
    const auto ascii =
        std::string_view(text.chars.data(), formatted ? static_cast<std::size_t>(text.length) : 0);
    return writeText(formatted, ascii, {}, buffer, capacity);
}

// ---- Typed text ------------------------------------------------------------------------------------

// The host hands a 128-unit C string: at most 127 units count, and a NUL ends the text early.
constexpr std::size_t typedLimit = 127;

// Exponents are accumulated with saturation; anything beyond this is far outside double's range.
constexpr long exponentLimit = 100000;

std::u16string_view typedPart(std::u16string_view text) noexcept {
    text = text.substr(0, std::min(text.size(), typedLimit));
    return text.substr(0, std::min(text.size(), text.find(u'\0')));
}

bool isLeadingSpace(char16_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool isDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

int hexDigit(char16_t c) noexcept {
    if (isDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

char16_t folded(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Whole-text comparison ignoring ASCII case, unit by unit (no locale).
bool sameName(std::u16string_view text, std::u16string_view name) noexcept {
    if (text.size() != name.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (folded(text[i]) != folded(name[i])) return false;
    return true;
}

bool startsWithName(std::u16string_view text, std::u16string_view name) noexcept {
    return text.size() >= name.size() && sameName(text.substr(0, name.size()), name);
}

// A read-only cursor over the typed text; at() gives 0 past the end, like the C string it stands for.
struct Cursor {
    std::u16string_view text;
    std::size_t pos = 0;
    char16_t at(std::size_t offset = 0) const noexcept {
        return pos + offset < text.size() ? text[pos + offset] : u'\0';
    }
    std::size_t skipWhile(bool (*accept)(char16_t)) noexcept {
        const std::size_t start = pos;
        while (pos < text.size() && accept(text[pos])) ++pos;
        return pos - start;
    }
};

// An optional exponent marker, sign and decimal digits; consumed only when a digit follows.
long exponentPart(Cursor& in, char16_t lower) noexcept {
    if (folded(in.at()) != lower) return 0;
    std::size_t offset = 1;
    const bool negative = in.at(offset) == u'-';
    if (in.at(offset) == u'+' || negative) ++offset;
    if (!isDigit(in.at(offset))) return 0;
    in.pos += offset;
    long exponent = 0;
    for (; isDigit(in.at()); ++in.pos) exponent = std::min(exponentLimit, exponent * 10 + (in.at() - u'0'));
    return negative ? -exponent : exponent;
}

// Hexadecimal digits [ '.' digits ] [ p exponent ], cursor just after "0x"; nullopt when no digit.
// The first 16 significant digits are kept exactly; later ones only as a sticky bit for rounding.
std::optional<double> hexMagnitude(Cursor& in) noexcept {
    std::uint64_t mantissa = 0;
    long binaryExponent = 0;
    int kept = 0;
    bool sticky = false;
    bool anyDigit = false;
    bool fraction = false;
    for (;; ++in.pos) {
        if (in.at() == u'.' && !fraction) {
            fraction = true;
            continue;
        }
        const int d = hexDigit(in.at());
        if (d < 0) break;
        anyDigit = true;
        if (mantissa == 0 && d == 0) {
            if (fraction) binaryExponent -= 4;
        } else if (kept < 16) {
            mantissa = mantissa * 16 + static_cast<std::uint64_t>(d);
            ++kept;
            if (fraction) binaryExponent -= 4;
        } else {
            sticky = sticky || d != 0;
            if (!fraction) binaryExponent += 4;
        }
    }
    if (!anyDigit) return std::nullopt;
    const long exponent = std::clamp(binaryExponent + exponentPart(in, u'p'), -exponentLimit, exponentLimit);
    if (mantissa == 0) return 0.0;
    return std::ldexp(static_cast<double>(mantissa | (sticky ? 1u : 0u)), static_cast<int>(exponent));
}

// Decimal digits [ '.' digits ] [ e exponent ]; nullopt when no digit or the value overflows.
std::optional<double> decimalMagnitude(Cursor& in) noexcept {
    const std::size_t start = in.pos;
    const std::size_t whole = in.skipWhile(isDigit);
    std::size_t fractional = 0;
    if (in.at() == u'.') {
        ++in.pos;
        fractional = in.skipWhile(isDigit);
    }
    if (whole + fractional == 0) return std::nullopt;
    const long exponent = exponentPart(in, u'e');

    // The span is at most 127 ASCII units, so the narrow copy always fits.
    std::array<char, typedLimit + 1> ascii{};
    const std::size_t length = in.pos - start;
    for (std::size_t i = 0; i < length; ++i) ascii[i] = static_cast<char>(in.text[start + i]);
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + length, value);
    if (error == std::errc{} && end == ascii.data() + length) return value;
    const std::optional<double> noNumber;
    const std::optional<double> zero = 0.0;
    if (error != std::errc::result_out_of_range) return noNumber;

    // Out of range: tell overflow (no number) from underflow (zero) by the decimal order of magnitude
    // of the leading non-zero digit; the two lie hundreds of orders apart.
    for (std::size_t i = 0; i < whole; ++i)
        if (ascii[i] != '0') return static_cast<long>(whole - i) - 1 + exponent >= 0 ? noNumber : zero;
    for (std::size_t i = 0; i < fractional; ++i)
        if (ascii[whole + 1 + i] != '0') return -static_cast<long>(i) - 1 + exponent >= 0 ? noNumber : zero;
    return zero;
}

// The leading number as the C runtime's wcstod reads it: white space, a sign, then a decimal or
// "0x" hexadecimal number. Infinities and NaNs ("inf", "infinity", "nan", "nan(...)") are numbers that
// are not finite, so they count as no number, as does text where nothing is consumed.
// On success the cursor stands just after the number.
std::optional<double> leadingNumber(Cursor& in) noexcept {
    in.skipWhile(isLeadingSpace);
    const bool negative = in.at() == u'-';
    if (negative || in.at() == u'+') ++in.pos;
    const std::u16string_view rest = in.text.substr(in.pos);
    if (startsWithName(rest, u"inf") || startsWithName(rest, u"nan")) return std::nullopt;

    std::optional<double> magnitude;
    if (in.at() == u'0' && folded(in.at(1)) == u'x') {
        Cursor hex{in.text, in.pos + 2};
        magnitude = hexMagnitude(hex);
        if (magnitude) in = hex;  // "0x" without a hex digit is the number 0 followed by "x..."
    }
    if (!magnitude) magnitude = decimalMagnitude(in);
    if (!magnitude || !std::isfinite(*magnitude)) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

// Values for the names a parameter accepts, tried before any number.
std::optional<double> namedValue(Param param, std::u16string_view text) noexcept {
    switch (param) {
    case lowCutFrequency:
    case highCutFrequency:
        if (sameName(text, u"Off")) return 0.0;
        return std::nullopt;
    case cutoffEditTarget:
        if (sameName(text, u"Low Cut")) return 0.0;
        if (sameName(text, u"High Cut")) return 0.5;
        if (sameName(text, u"Legacy Both")) return 1.0;
        return std::nullopt;
    case colour:
        for (std::size_t k = 0; k < styles.size(); ++k)
            if (sameName(text, styles[k])) return static_cast<double>(k) / 6.0;
        return std::nullopt;
    case compensate:
    case bypass:
    case lowCut:
    case highCut:
        if (sameName(text, u"On")) return 1.0;
        if (sameName(text, u"Off")) return 0.0;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool isTimesSign(char16_t c) noexcept { return c == u'x' || c == u'X' || c == u'\u00D7'; }
bool isGap(char16_t c) noexcept { return c == u' ' || c == u'\t'; }

}  // namespace

int hostValueText(Param param, double value, char16_t* buffer, int capacity) noexcept {
    switch (param) {
    case colour:
    case compensate:
    case bypass:
    case lowCut:
    case highCut:
    case cutoffEditTarget:
        return valueText(param, value, buffer, capacity);  // names: the readout's text as it is
    default:
        return widen(asciiText(param, value), buffer, capacity);
    }
}

std::optional<double> parseTypedValue(Param param, std::u16string_view text) noexcept {
    const std::u16string_view typed = typedPart(text);
    if (const auto named = namedValue(param, typed)) return named;

    Cursor in{typed};
    const auto number = leadingNumber(in);
    if (!number) return std::nullopt;
    if (param == oversampling && isTimesSign(in.at())) ++in.pos;  // only directly after the number
    in.skipWhile(isGap);
    const std::u16string_view rest = typed.substr(in.pos);

    if (param == lowCutFrequency || param == highCutFrequency) {
        if (sameName(rest, u"kHz")) return cutoffValue(param, 1000.0 * *number);
        if (sameName(rest, u"Hz")) return cutoffValue(param, *number);
        if (rest == u"%") return cutTravelValue(*number);
    }
    if (!rest.empty()) return std::nullopt;  // units and any other trailing text are refused
    return normalized(param, *number);
}

}  // namespace saturate
