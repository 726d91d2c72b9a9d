// The loaded faces of one font family, as the text drawing reads them. Each Cairo face owns its
// FreeType face (released when Cairo lets the face go, which may be after the family is gone).
#pragma once

#include "draw/cairo/handles.h"
#include "draw/text.h"

namespace motion::ui {

struct FamilyFaces {
    cairo::FontFace regular;
    cairo::FontFace bold;  // the family's bold face, or the regular one emboldened by Cairo

    cairo_font_face_t* face(bool wantBold) const noexcept { return wantBold ? bold.get() : regular.get(); }
};

}  // namespace motion::ui
