// The blobs compiled into the module: the editor's fonts and the maker's logo. Each view is valid
// for the whole life of the program (static storage), as font collections require of their bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace motion::ui::assets {

// TrueType, one Regular face: the value readouts.
inline constexpr std::u16string_view readoutFamilyName = u"DUNVESK Readout";
// TrueType, Regular and Bold: drawn wherever "Segoe UI" is not installed (Linux, Wine).
inline constexpr std::u16string_view uiFamilyName = u"DUNVESK Sans";

std::span<const std::uint8_t> readoutFont();
std::span<const std::uint8_t> uiFontRegular();
std::span<const std::uint8_t> uiFontBold();
// PNG, 1024 x 294, RGBA on a transparent background.
std::span<const std::uint8_t> logoPng();

}  // namespace motion::ui::assets
