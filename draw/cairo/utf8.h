// Text as Cairo, FreeType and fontconfig take it: UTF-8 (draw/utf8.h; always valid, for Cairo refuses
// invalid text for good), and family names matched without case.
#pragma once

#include <string_view>

#include "draw/utf8.h"

namespace motion::ui::cairo {

// ASCII letters compared without case; font family names are matched this way.
inline bool sameName(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace motion::ui::cairo
