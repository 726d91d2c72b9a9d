// GDI+ paths, brushes and pens built from our plain values, each with the status of building it
// (a null object unless ok). Values that are not finite numbers are refused as invalidParameter,
// before GDI+ sees them.
#pragma once

#include "draw/gdiplus/native.h"
#include "draw/paint.h"
#include "draw/path.h"

#include <cmath>

namespace motion::ui::gdiplus {

template <class Object>
struct Made {
    Object object;
    Status status = Status::ok;
};

Made<OwnedPath> makePath(const Path& path);
Made<OwnedBrush> makeBrush(const Brush& brush);
Made<OwnedPen> makePen(const Pen& pen);

inline bool finite(float v) noexcept { return std::isfinite(v); }
inline bool finite(PointF p) noexcept { return finite(p.x) && finite(p.y); }
inline bool finite(const RectF& r) noexcept {
    return finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height);
}

}  // namespace motion::ui::gdiplus
