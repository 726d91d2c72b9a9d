// The one place the GDI+ backend includes <windows.h> and <gdiplus.h>: owning handles for GDI+
// objects and the translation of GDI+ results into our Status.
//
// Lifetime: every GDI+ object (graphics, bitmaps, brushes, pens, paths, font families and private
// collections) must be destroyed while a DrawingLibrary is still alive; shutting GDI+ down first
// leaves dangling objects whose release may crash. The editor holds one library per window and
// drops its graphics, fonts and collections before it.
#pragma once

#include "draw/geometry.h"
#include "draw/status.h"

#include <memory>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <gdiplus.h> needs the types of <windows.h> first.
#include <gdiplus.h>
// <windows.h> defines these away as keywords of 16-bit C; our own names use them.
#undef near
#undef far

namespace motion::ui::gdiplus {

namespace gp = Gdiplus::DllExports;

template <class T, auto release>
struct Releaser {
    void operator()(T* object) const noexcept { release(object); }
};

// A GDI+ object deleted with its own release function.
template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<T, release>>;

using OwnedGraphics = Owned<Gdiplus::GpGraphics, &gp::GdipDeleteGraphics>;
using OwnedImage = Owned<Gdiplus::GpImage, &gp::GdipDisposeImage>;
using OwnedPath = Owned<Gdiplus::GpPath, &gp::GdipDeletePath>;
using OwnedMatrix = Owned<Gdiplus::GpMatrix, &gp::GdipDeleteMatrix>;
using OwnedBrush = Owned<Gdiplus::GpBrush, &gp::GdipDeleteBrush>;
using OwnedPen = Owned<Gdiplus::GpPen, &gp::GdipDeletePen>;
using OwnedAttributes = Owned<Gdiplus::GpImageAttributes, &gp::GdipDisposeImageAttributes>;
using OwnedFont = Owned<Gdiplus::GpFont, &gp::GdipDeleteFont>;
using OwnedFontFamily = Owned<Gdiplus::GpFontFamily, &gp::GdipDeleteFontFamily>;
using OwnedStringFormat = Owned<Gdiplus::GpStringFormat, &gp::GdipDeleteStringFormat>;

inline void deleteCollection(Gdiplus::GpFontCollection* collection) noexcept {
    gp::GdipDeletePrivateFontCollection(&collection);
}
using OwnedFontCollection = Owned<Gdiplus::GpFontCollection, &deleteCollection>;

constexpr Status toStatus(Gdiplus::Status s) noexcept {
    switch (s) {
    case Gdiplus::Ok:
        return Status::ok;
    case Gdiplus::InvalidParameter:
    case Gdiplus::ValueOverflow:
        return Status::invalidParameter;
    case Gdiplus::OutOfMemory:
        return Status::outOfMemory;
    case Gdiplus::ObjectBusy:
    case Gdiplus::WrongState:
    case Gdiplus::GdiplusNotInitialized:
        return Status::wrongState;
    case Gdiplus::NotImplemented:
    case Gdiplus::UnsupportedGdiplusVersion:
        return Status::notImplemented;
    case Gdiplus::UnknownImageFormat:
        return Status::unknownImageFormat;
    case Gdiplus::FontFamilyNotFound:
        return Status::fontFamilyNotFound;
    case Gdiplus::FontStyleNotFound:
        return Status::fontStyleNotFound;
    case Gdiplus::NotTrueTypeFont:
        return Status::notTrueTypeFont;
    default:
        return Status::genericError;
    }
}

inline Gdiplus::PointF native(PointF p) { return {p.x, p.y}; }

}  // namespace motion::ui::gdiplus
