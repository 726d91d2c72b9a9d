// Text helpers of the command line: UTF-8 (the terminal's text) to and from UTF-16 (the plug-in's
// text), comparisons that ignore ASCII case, trimming, and the number formats of the summaries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "draw/utf8.h"

namespace saturate::cli {

// The system's one conversion; malformed UTF-8 is read as U+FFFD.
inline std::u16string toUtf16(std::string_view text) { return motion::ui::utf16(text); }
inline std::string toUtf8(std::u16string_view text) { return motion::ui::utf8(text); }

// Equal when the texts differ at most in the case of ASCII letters.
bool sameIgnoringCase(std::string_view a, std::string_view b) noexcept;

// The text without leading and trailing spaces, tabs and line ends.
std::string_view trim(std::string_view text) noexcept;

// "a, b, c": the names joined for an error message.
std::string joined(const std::vector<std::string>& names, std::string_view separator = ", ");

// The text in single quotes, as messages show what the user wrote.
std::string quote(std::string_view text);

// A linear level as decibels relative to full scale with two decimals; "-inf" for silence.
std::string dbfs(double linear);

}  // namespace saturate::cli
