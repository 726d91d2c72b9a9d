/*
 * Repaints the whole bitmap even when it still holds the last frame, then reports all of it as
 * changed, or nothing without graphics.
 */
#include "draw/graphics.h"
#include "platform/editor_window.h"

namespace saturate::platform {

void WindowClient::update(motion::ui::Bitmap& frame, bool, std::uint64_t now,
                          std::vector<motion::ui::PixelRect>& changed) {
    const auto graphics = motion::ui::graphicsFor(frame);
    if (!graphics) return;
    paint(*graphics, now);
    changed.push_back({0, 0, frame.width(), frame.height()});
}

}  // namespace saturate::platform
