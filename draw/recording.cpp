#include "draw/recording.h"

namespace motion::ui {

std::size_t RecordingGraphics::drawingCount() const noexcept {
    std::size_t n = 0;
    for (const Record& r : list) {
        if (std::holds_alternative<recorded::Fill>(r.call) ||
            std::holds_alternative<recorded::Stroke>(r.call) ||
            std::holds_alternative<recorded::DrawImage>(r.call) ||
            std::holds_alternative<recorded::DrawString>(r.call) ||
            std::holds_alternative<recorded::Clear>(r.call))
            ++n;
    }
    return n;
}

GraphicsState RecordingGraphics::save() {
    const GraphicsState state = depth();
    add(recorded::Save{state});
    saved.push_back(current);
    return state;
}

void RecordingGraphics::restore(GraphicsState state) {
    if (state < 0 || state >= depth()) {
        fail(Status::invalidParameter);
        return;
    }
    current = saved[static_cast<std::size_t>(state)];
    saved.resize(static_cast<std::size_t>(state));
    add(recorded::Restore{state});
}

void RecordingGraphics::translate(float dx, float dy) {
    add(recorded::Translate{dx, dy});
    current = then(Matrix::translation(dx, dy), current);
}

void RecordingGraphics::scale(float sx, float sy) {
    add(recorded::Scale{sx, sy});
    current = then(Matrix::scaling(sx, sy), current);
}

void RecordingGraphics::clip(const RectF& rect) { add(recorded::ClipRect{rect}); }
void RecordingGraphics::clip(const Path& path) { add(recorded::ClipPath{path}); }
void RecordingGraphics::setAntialias(bool on) { add(recorded::Antialias{on}); }
void RecordingGraphics::setInterpolation(Interpolation mode) { add(recorded::SetInterpolation{mode}); }
void RecordingGraphics::clear(Argb colour) { add(recorded::Clear{colour}); }
void RecordingGraphics::fill(const Brush& brush, const Path& path) { add(recorded::Fill{brush, path}); }
void RecordingGraphics::stroke(const Pen& pen, const Path& path) { add(recorded::Stroke{pen, path}); }

void RecordingGraphics::drawImage(const Image& image, const RectF& destination, const RectF& source,
                                  ImageWrap wrap) {
    if (image.empty()) {
        fail(Status::invalidParameter);
        return;
    }
    std::vector<std::uint32_t> pixels(image.pixels,
                                      image.pixels + static_cast<std::size_t>(image.width) * image.height);
    add(recorded::DrawImage{image.width, image.height, image.format, std::move(pixels), destination, source,
                            wrap});
}

void RecordingGraphics::drawString(std::u16string_view text, const Font& font, const RectF& layout,
                                   TextFormat format, Argb colour) {
    add(recorded::DrawString{std::u16string(text), shownText(text, font, layout, format), font.family.name(),
                             font.size, font.bold, layout, format, colour});
}

}  // namespace motion::ui
