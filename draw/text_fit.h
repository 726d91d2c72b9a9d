// The one rule by which a line of text that is too wide for its rectangle is shortened: whole
// characters from the start, then "…", all within the width. Every backend applies it to text it
// draws without wrapping, so no glyph is ever sliced by the layout rectangle.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace motion::ui {

inline constexpr char16_t ellipsis = u'\u2026';

// Whether a line fits the rectangle it is drawn in (measured by the backend).
using LineFits = std::function<bool(std::u16string_view line)>;

// The line itself when it fits; else the longest run of whole characters that fits followed by "…"
// (spaces before the "…" dropped); "…" alone when no character fits with it, and an empty line when
// not even "…" fits. Surrogate pairs and combining marks stay with their character.
std::u16string fitLine(std::u16string_view line, const LineFits& fits);

// Each line of the text (line feeds kept) fitted on its own.
std::u16string fitLines(std::u16string_view text, const LineFits& fits);

}  // namespace motion::ui
