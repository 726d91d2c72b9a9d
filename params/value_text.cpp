#include "params/parameters.h"
#include "params/text_buffer.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace saturate {
namespace {

// A display text before it is widened: ASCII produced by the formatter, then a UTF-16 unit or name.
struct Text {
    std::array<char, 32> head{};
    int headLength = -1;  // negative when the formatter failed or the index is unknown
    std::u16string_view tail;
};

// Records what snprintf returned; a truncated head counts as a failure.
Text formatted(int written, const std::array<char, 32>& head, std::u16string_view tail) noexcept {
    Text text{head, -1, tail};
    if (written >= 0 && written < static_cast<int>(head.size())) text.headLength = written;
    return text;
}

Text named(std::u16string_view name) noexcept { return Text{{}, 0, name}; }

Text wholeNumber(Param param, double a) noexcept {
    std::array<char, 32> head{};
    double v = plain(param, a);
    if (std::fabs(v) < 0.5) v = 0.0;  // Tone just below centre reads 0%, not -0%
    const int written = std::snprintf(head.data(), head.size(), "%.0f", v);
    return formatted(written, head, units[param]);
}

Text outputText(double a) noexcept {
    double db = plain(output, a);
    if (std::fabs(db) < 0.005) db = 0.0;  // what would print as -0.00 reads +0.00
    std::array<char, 32> head{};
    return formatted(std::snprintf(head.data(), head.size(), "%+.2f dB", db), head, {});
}

Text oversamplingText(double a) noexcept {
    std::array<char, 32> head{};
    return formatted(std::snprintf(head.data(), head.size(), "%dx", 1 << qualityIndex(a)), head, {});
}

Text boostText(double a) noexcept {
    std::array<char, 32> head{};
    return formatted(std::snprintf(head.data(), head.size(), "+%.1f dB", 12.0 * normal(a)), head, {});
}

Text targetText(double a) noexcept {
    const double target = plain(cutoffEditTarget, a);
    if (target == 0.0) return named(u"Low Cut");
    return named(target == 1.0 ? u"High Cut" : u"Legacy Both");
}

Text cutText(Param param, double a) noexcept {
    const double hz = plain(param, a);
    if (hz == 0.0) return named(u"Off");
    std::array<char, 32> head{};
    const int written = hz >= 1000.0 ? std::snprintf(head.data(), head.size(), "%.2f kHz", hz / 1000.0)
                                     : std::snprintf(head.data(), head.size(), "%.0f Hz", hz);
    return formatted(written, head, {});
}

Text textOf(Param param, double a) noexcept {
    switch (param) {
    case drive:
    case legacyWetBlend:
    case tone:
    case lowGuard:
    case lowMix:
    case midMix:
    case highMix:
        return wholeNumber(param, a);
    case output:
        return outputText(a);
    case colour:
        return named(styles[style(a)]);
    case compensate:
    case bypass:
    case lowCut:
    case highCut:
        return named(a >= 0.5 ? u"On" : u"Off");
    case oversampling:
        return oversamplingText(a);
    case boost:
        return boostText(a);
    case cutoffEditTarget:
        return targetText(a);
    case lowCutFrequency:
    case highCutFrequency:
        return cutText(param, a);
    default:
        return Text{};
    }
}

// Widens the text into buffer with its NUL, or leaves an empty string when it cannot be written whole.
int write(const Text& text, char16_t* buffer, int capacity) noexcept {
    const bool formatted = text.headLength >= 0;  // else the formatter failed or the index is unknown
    const auto head =
        std::string_view(text.head.data(), formatted ? static_cast<std::size_t>(text.headLength) : 0);
    return writeText(formatted, head, text.tail, buffer, capacity);
}

}  // namespace

int valueText(Param param, double a, char16_t* buffer, int capacity) noexcept {
    return write(textOf(param, a), buffer, capacity);
}

}  // namespace saturate
