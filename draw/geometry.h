// Points, rectangles, colours and affine matrices of the drawing surface.
// A matrix maps (x, y) to (m11·x + m21·y + dx, m12·x + m22·y + dy).
#pragma once

#include <cstdint>

namespace motion::ui {

using Argb = std::uint32_t;  // 0xAARRGGBB, not premultiplied

constexpr Argb argb(unsigned a, unsigned r, unsigned g, unsigned b) noexcept {
    return (a & 0xFFu) << 24 | (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
}
constexpr unsigned alphaOf(Argb c) noexcept { return c >> 24; }
constexpr unsigned redOf(Argb c) noexcept { return (c >> 16) & 0xFFu; }
constexpr unsigned greenOf(Argb c) noexcept { return (c >> 8) & 0xFFu; }
constexpr unsigned blueOf(Argb c) noexcept { return c & 0xFFu; }

struct PointF {
    float x = 0.0f;
    float y = 0.0f;
    friend constexpr bool operator==(PointF, PointF) = default;
};

struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    constexpr float right() const noexcept { return x + width; }
    constexpr float bottom() const noexcept { return y + height; }
    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

struct Matrix {
    float m11 = 1.0f, m12 = 0.0f, m21 = 0.0f, m22 = 1.0f, dx = 0.0f, dy = 0.0f;

    static constexpr Matrix translation(float x, float y) noexcept { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
    static constexpr Matrix scaling(float sx, float sy) noexcept { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }

    constexpr PointF apply(PointF p) const noexcept {
        return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
    }

    // The matrix that applies `first`, then `second`.
    friend constexpr Matrix then(const Matrix& first, const Matrix& second) noexcept {
        return {first.m11 * second.m11 + first.m12 * second.m21,
                first.m11 * second.m12 + first.m12 * second.m22,
                first.m21 * second.m11 + first.m22 * second.m21,
                first.m21 * second.m12 + first.m22 * second.m22,
                first.dx * second.m11 + first.dy * second.m21 + second.dx,
                first.dx * second.m12 + first.dy * second.m22 + second.dy};
    }
    friend constexpr bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace motion::ui
