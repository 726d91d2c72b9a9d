// GDI+ started for as long as the DrawingLibrary lives; every GDI+ object must be gone before it
// ends (see native.h).
#include "draw/gdiplus/native.h"
#include "draw/graphics.h"

namespace motion::ui {

DrawingLibrary::DrawingLibrary() {
    const Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback
    ULONG_PTR started = 0;
    if (Gdiplus::GdiplusStartup(&started, &input, nullptr) == Gdiplus::Ok) token = started;
}

DrawingLibrary::~DrawingLibrary() {
    if (token != 0) Gdiplus::GdiplusShutdown(token);
}

}  // namespace motion::ui
