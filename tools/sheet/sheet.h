// The drawing kit's contact sheet: every glyph, the brand mark, the rainbow ramp, cell faces,
// the panel reveal, clouds and the shapes each backend draws its own way, on one page.
#pragma once

#include "draw/assets/typefaces.h"
#include "draw/graphics.h"

namespace vantorix::sheet {

inline constexpr float pageWidth = 960.0f;
inline constexpr float pageHeight = 1310.0f;

// Draws the page in units (the caller's transform sets the pixel scale). `backend` names the
// library that draws, shown in the page's title.
void drawSheet(motion::ui::Graphics& g, const motion::ui::TypeFaces& faces, std::u16string_view backend);

// Every lit cell face of the editor's frame at its place in the 648 x 444 layout, with the
// Advanced panel's reveal running and the display's clouds: the face art of one busy frame.
void drawFrameFaces(motion::ui::Graphics& g, std::uint64_t tick);

}  // namespace vantorix::sheet
