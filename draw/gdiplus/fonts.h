// The GDI+ side of font families: a family is a GpFontFamily, and one from a private collection
// keeps that collection alive. Destroy them before the DrawingLibrary (see native.h).
#pragma once

#include "draw/gdiplus/native.h"
#include "draw/text.h"

#include <memory>

namespace motion::ui {

struct FontCollection::Loaded {
    gdiplus::OwnedFontCollection collection;
};

struct FamilyFaces {
    std::shared_ptr<const FontCollection::Loaded> collection;  // null for an installed family
    gdiplus::OwnedFontFamily family;                           // released before the collection
};

}  // namespace motion::ui
