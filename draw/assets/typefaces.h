// The editor's two typefaces, loaded once per window: the readout face from the embedded font, and
// the UI face ("Segoe UI" where the system has it, else the embedded stand-in). A face that cannot
// be loaded is left invalid and the caller falls back; nothing here fails harder than that.
#pragma once

#include "draw/text.h"

#include <cstdint>
#include <span>

namespace motion::ui {

struct TypeFaces {
    FontCollection readoutFonts;
    FontFamily readout;  // invalid when the readout font did not load
    FontCollection uiFonts;
    FontFamily ui;  // invalid only when neither "Segoe UI" nor the stand-in is there
};

// The font files to load from; the bytes must outlive the TypeFaces made from them.
struct FontFiles {
    std::span<const std::uint8_t> readout;
    std::span<const std::uint8_t> uiRegular;
    std::span<const std::uint8_t> uiBold;
};

FontFiles embeddedFontFiles();

TypeFaces loadTypeFaces(const FontFiles& files = embeddedFontFiles());

}  // namespace motion::ui
