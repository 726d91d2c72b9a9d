/*
 * Compares, trims, joins and formats short texts for the command line, each function working on
 * its arguments alone.
 */
#include "tools/vantorix/text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace saturate::cli {

bool sameIgnoringCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Bytes outside A to Z pass unchanged, so the bytes of a multi-byte UTF-8 character must
        // match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The result points into the caller's text and is valid only as long as that is.
std::string_view trim(std::string_view text) noexcept {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

std::string quote(std::string_view text) {
    std::string out(1, '\'');
    return out.append(text).append(1, '\'');
}

std::string dbfs(double linear) {
    // Written as a negation so that NaN lands here too, along with zero and negative levels.
    if (!(linear > 0.0)) return "-inf";
    char text[32];
    // 0.5 gives "-6.02", and 1.0 gives "0.00".
    std::snprintf(text, sizeof text, "%.2f", 20.0 * std::log10(linear));
    return text;
}

}  // namespace saturate::cli
