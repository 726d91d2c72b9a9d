// The Graphics of the Cairo backend: one Cairo context on an ARGB32 image surface over a bitmap's
// own memory. Cairo's errors are sticky (a context in error draws nothing ever again), so every
// argument Cairo would refuse is refused here first with invalidParameter; a context that still
// breaks (out of memory) fails every later call with the same status.
#pragma once

#include "draw/cairo/handles.h"
#include "draw/graphics.h"
#include "draw/outline.h"

#include <new>
#include <vector>

namespace motion::ui::cairo {

// Cairo's save and restore around one drawing step, also when the step throws.
class SavedState {
public:
    explicit SavedState(cairo_t* context) : cr(context) { cairo_save(cr); }
    ~SavedState() { cairo_restore(cr); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    cairo_t* cr;
};

Status statusOf(cairo_status_t status) noexcept;

bool finite(const RectF& r) noexcept;

// Replaces the context's path by the outline; false (and an empty path) when a point is not finite.
bool setPath(cairo_t* cr, const std::vector<Segment>& segments);

// The source pattern of a brush in the current user space: null with `why` ok when the brush
// paints nothing, null with `why` set when it cannot be made.
Pattern brushPattern(cairo_t* cr, const Brush& brush, Status& why);

class CairoGraphics final : public Graphics {
public:
    CairoGraphics(Surface surface, Context drawing, FontOptions text)
        : target(std::move(surface)), context(std::move(drawing)), textOptions(std::move(text)) {}

    GraphicsState save() override;
    void restore(GraphicsState state) override;
    void translate(float dx, float dy) override;
    void scale(float sx, float sy) override;
    Matrix transform() const override;
    void clip(const RectF& rect) override;
    void clip(const Path& path) override;
    void setAntialias(bool on) override;
    void setInterpolation(Interpolation mode) override;
    void clear(Argb colour) override;
    void fill(const Brush& brush, const Path& path) override;
    void stroke(const Pen& pen, const Path& path) override;
    void drawImage(const Image& image, const RectF& destination, const RectF& source,
                   ImageWrap wrap) override;
    void drawString(std::u16string_view text, const Font& font, const RectF& layout, TextFormat format,
                    Argb colour) override;
    float lineWidth(std::u16string_view line, const Font& font) override;
    void drawBars(std::span<const Bar> bars, float width) override;
    void drawTrace(const Pen& pen, std::span<const PointF> points) override;

private:
    // The surface's pixels with everything drawn so far in them, under the current transform and
    // clip; false when the transform turns.
    bool direct(PixelTarget& pixels);
    // Makes the font current (face, size, text options); null, with the failure kept, when Cairo
    // cannot scale it.
    cairo_scaled_font_t* selectFont(const Font& font);
    // Strokes the path as it is, under the current transform.
    void strokePath(const Pen& pen, const Path& path);

    // Runs one call's work on a working context; whatever fails ends up in the status.
    template <typename Step>
    void guarded(Step&& step) noexcept {
        if (const cairo_status_t before = cairo_status(cr()); before != CAIRO_STATUS_SUCCESS) {
            fail(statusOf(before));
            return;
        }
        try {
            step();
        } catch (const std::bad_alloc&) { fail(Status::outOfMemory); } catch (...) {
            fail(Status::genericError);
        }
        fail(statusOf(cairo_status(cr())));
    }

    cairo_t* cr() const noexcept { return context.get(); }

    Surface target;
    Context context;  // released before the surface it draws on
    FontOptions textOptions;
    Interpolation interpolation = Interpolation::standard;
    std::vector<Interpolation> saved;  // the interpolation of each open save, oldest first
};

}  // namespace motion::ui::cairo
