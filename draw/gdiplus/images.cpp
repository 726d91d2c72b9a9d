#include "draw/gdiplus/images.h"

#include "draw/gdiplus/objects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace motion::ui::gdiplus {
namespace {

// Whether this GDI+ resamples images with pixel centres at half units, as PixelOffsetModeHalf
// asks. Windows does; Wine's GDI+ puts source pixel centres on whole units in every mode, which
// moves a scaled image by half a source pixel. Found once by drawing a black and white pair
// stretched to eight pixels: centred, the second pixel is still black; on whole units, a quarter
// white.
bool resamplesAtHalfUnits() {
    static const bool centred = [] {
        std::uint32_t target[8] = {};
        std::uint32_t pair[2] = {0xFF000000, 0xFFFFFFFF};
        Gdiplus::GpBitmap* rawTarget = nullptr;
        Gdiplus::GpBitmap* rawPair = nullptr;
        Gdiplus::GpGraphics* rawGraphics = nullptr;
        Gdiplus::GpImageAttributes* rawAttributes = nullptr;
        const bool madeTarget =
            gp::GdipCreateBitmapFromScan0(8, 1, 32, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(target),
                                          &rawTarget) == Gdiplus::Ok;
        const OwnedImage targetImage(rawTarget);
        const bool madePair =
            gp::GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pair),
                                          &rawPair) == Gdiplus::Ok;
        const OwnedImage pairImage(rawPair);
        const bool madeAttributes = gp::GdipCreateImageAttributes(&rawAttributes) == Gdiplus::Ok;
        const OwnedAttributes attributes(rawAttributes);
        if (!madeTarget || !madePair || !madeAttributes) return true;
        {
            const bool opened = gp::GdipGetImageGraphicsContext(rawTarget, &rawGraphics) == Gdiplus::Ok;
            const OwnedGraphics graphics(rawGraphics);
            if (!opened ||
                gp::GdipSetPixelOffsetMode(rawGraphics, Gdiplus::PixelOffsetModeHalf) != Gdiplus::Ok ||
                gp::GdipSetInterpolationMode(rawGraphics, Gdiplus::InterpolationModeBilinear) !=
                    Gdiplus::Ok ||
                gp::GdipSetImageAttributesWrapMode(rawAttributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE) !=
                    Gdiplus::Ok ||
                gp::GdipDrawImageRectRect(rawGraphics, rawPair, 0, 0, 8, 1, 0, 0, 2, 1, Gdiplus::UnitPixel,
                                          rawAttributes, nullptr, nullptr) != Gdiplus::Ok)
                return true;
        }
        return (target[1] & 0xFFu) < 32u;
    }();
    return centred;
}

// The pixels GDI+ gets to sample: those under the source rectangle alone (copied out when it is a
// part of the image), so that neither interpolation nor the wrap mode reaches its neighbours.
struct Tile {
    std::vector<std::uint32_t> copy;  // empty when the whole image is used in place
    const std::uint32_t* pixels;
    int width, height;
    RectF source;  // within the tile
};

bool cut(const Image& image, const RectF& source, Tile& tile) {
    const double left = std::max(0.0, std::floor(static_cast<double>(source.x)));
    const double top = std::max(0.0, std::floor(static_cast<double>(source.y)));
    const double right =
        std::min(static_cast<double>(image.width), std::ceil(static_cast<double>(source.right())));
    const double bottom =
        std::min(static_cast<double>(image.height), std::ceil(static_cast<double>(source.bottom())));
    if (right <= left || bottom <= top) return false;  // nothing of the image under it
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(top);
    tile.width = static_cast<int>(right) - x0;
    tile.height = static_cast<int>(bottom) - y0;
    tile.source = {source.x - static_cast<float>(x0), source.y - static_cast<float>(y0), source.width,
                   source.height};
    if (tile.width == image.width && tile.height == image.height) {
        tile.pixels = image.pixels;
        return true;
    }
    tile.copy.resize(static_cast<std::size_t>(tile.width) * static_cast<std::size_t>(tile.height));
    for (int y = 0; y < tile.height; ++y) {
        const std::uint32_t* row = image.pixels + static_cast<std::size_t>(y0 + y) * image.width + x0;
        std::copy(row, row + tile.width, tile.copy.begin() + static_cast<std::ptrdiff_t>(y) * tile.width);
    }
    tile.pixels = tile.copy.data();
    return true;
}

struct Placement {
    RectF destination;
    RectF source;
};

// The rectangles that make a GDI+ resampling on whole units sample each device pixel's centre
// where one on half units would: the source moves by half a source pixel less half a device
// pixel. Both are then widened alike by a sliver of a device pixel, which keeps the mapping and
// the pixels covered but keeps the first row and column inside GDI+'s own test of the source
// range despite rounding.
Placement onWholeUnits(const Placement& wanted, Gdiplus::GpGraphics* graphics) {
    Gdiplus::GpMatrix* raw = nullptr;
    if (gp::GdipCreateMatrix(&raw) != Gdiplus::Ok) return wanted;
    const OwnedMatrix world(raw);
    Gdiplus::REAL m[6] = {1, 0, 0, 1, 0, 0};
    if (gp::GdipGetWorldTransform(graphics, raw) != Gdiplus::Ok ||
        gp::GdipGetMatrixElements(raw, m) != Gdiplus::Ok)
        return wanted;
    const RectF& d = wanted.destination;
    const RectF& s = wanted.source;
    const float deviceWidth = d.width * m[0];
    const float deviceHeight = d.height * m[3];
    if (!(deviceWidth > 0.0f) || !(deviceHeight > 0.0f)) return wanted;  // mirrored or rotated: as asked
    const float kx = s.width / deviceWidth;                              // source pixels per device pixel
    const float ky = s.height / deviceHeight;
    constexpr float sliver = 1.0f / 256.0f;
    const float wx = sliver / m[0];
    const float wy = sliver / m[3];
    return {{d.x - wx, d.y - wy, d.width + 2 * wx, d.height + 2 * wy},
            {s.x + 0.5f * kx - 0.5f - sliver * kx, s.y + 0.5f * ky - 0.5f - sliver * ky,
             s.width + 2 * sliver * kx, s.height + 2 * sliver * ky}};
}

}  // namespace

Status drawImageRect(Gdiplus::GpGraphics* graphics, const Image& image, const RectF& destination,
                     const RectF& source, ImageWrap wrap) {
    if (image.empty() || image.width > INT_MAX / 4 || !finite(destination) || !finite(source) ||
        destination.width == 0.0f || destination.height == 0.0f || !(source.width > 0.0f) ||
        !(source.height > 0.0f))
        return Status::invalidParameter;
    Tile tile{};
    if (!cut(image, source, tile)) return Status::invalidParameter;
    const Placement wanted{destination, tile.source};
    const Placement placed = resamplesAtHalfUnits() ? wanted : onWholeUnits(wanted, graphics);
    const RectF& to = placed.destination;
    const RectF& from = placed.source;

    const Gdiplus::PixelFormat format =
        image.format == PixelFormat::argb ? PixelFormat32bppARGB : PixelFormat32bppPARGB;
    // GDI+ only reads the pixels of an image it draws from.
    BYTE* pixels = reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(tile.pixels));
    Gdiplus::GpBitmap* rawBitmap = nullptr;
    const Gdiplus::Status created =
        gp::GdipCreateBitmapFromScan0(tile.width, tile.height, tile.width * 4, format, pixels, &rawBitmap);
    const OwnedImage bitmap(rawBitmap);
    if (created != Gdiplus::Ok) return toStatus(created);
    OwnedAttributes attributes;
    if (wrap == ImageWrap::tileFlipXY) {
        Gdiplus::GpImageAttributes* rawAttributes = nullptr;
        const Gdiplus::Status made = gp::GdipCreateImageAttributes(&rawAttributes);
        attributes.reset(rawAttributes);
        if (made != Gdiplus::Ok) return toStatus(made);
        const Gdiplus::Status set =
            gp::GdipSetImageAttributesWrapMode(rawAttributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
        if (set != Gdiplus::Ok) return toStatus(set);
    }
    return toStatus(gp::GdipDrawImageRectRect(graphics, rawBitmap, to.x, to.y, to.width, to.height, from.x,
                                              from.y, from.width, from.height, Gdiplus::UnitPixel,
                                              attributes.get(), nullptr, nullptr));
}

}  // namespace motion::ui::gdiplus
