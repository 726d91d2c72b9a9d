// PNG through Cairo's reader and writer, from and to memory. Whatever Cairo decodes (with or
// without alpha, 8 or 16 bits) is painted into a new premultiplied bitmap.
#include "draw/bitmap.h"
#include "draw/cairo/handles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace motion::ui {
namespace {

constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Both limits apply together: 32768 by 2048 is exactly 2^26 pixels and passes, while 32768 by 2049
// is refused although each side is allowed.
constexpr int largestSide = 32768;                // what a Bitmap holds
constexpr std::uint64_t mostPixels = 1ull << 26;  // 256 MiB of pixels: no picture of ours comes near

// Reads four bytes, most significant first, as PNG stores its integers; the caller makes sure they
// exist. Each shifted byte is widened first, so a top byte of 0x80 or more cannot overflow a
// signed int.
std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The image header's size, checked before Cairo allocates for it: a few bytes must not cost gigabytes.
bool plausibleHeader(std::span<const std::uint8_t> bytes) {
    // 24 bytes cover the signature (8), the chunk length (4), its type (4), the width (4) and the
    // height (4). Testing the size first keeps the reads at offsets 12, 16 and 20 inside the span.
    if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return false;
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t width = bigEndian(bytes.data() + 16), height = bigEndian(bytes.data() + 20);
    return width > 0 && height > 0 && width <= largestSide && height <= largestSide &&
           std::uint64_t{width} * height <= mostPixels;
}

// The part of the caller's bytes not yet consumed; a view, so those bytes must outlive the
// decoding.
struct Reader {
    std::span<const std::uint8_t> rest;
};

cairo_status_t readFrom(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    // A short read is an error, not a partial success, so a truncated file ends as an error status
    // on the decoded surface.
    if (length > reader->rest.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->rest.data(), length);
    reader->rest = reader->rest.subspan(length);
    return CAIRO_STATUS_SUCCESS;
}

using OwnedSurface = std::unique_ptr<cairo_surface_t, cairo::Release<cairo_surface_t, cairo_surface_destroy>>;

struct Writer {
    std::vector<std::uint8_t> bytes;
    bool failed = false;
};

cairo_status_t writeTo(void* closure, const unsigned char* data, unsigned int length) {
    auto* writer = static_cast<Writer*>(closure);
    // Cairo calls this from C code, which an exception must not cross, so a failed allocation
    // becomes a status and a flag.
    try {
        writer->bytes.insert(writer->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        writer->failed = true;
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bitmap decodePng(std::span<const std::uint8_t> bytes) {
    if (!plausibleHeader(bytes)) return Bitmap::failed(Status::unknownImageFormat);
    try {
        Reader reader{bytes};
        const OwnedSurface decoded(cairo_image_surface_create_from_png_stream(readFrom, &reader));
        // Cairo reports failure through a surface in an error state, not a null pointer, so the
        // status decides before the size is read.
        if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) {
            const bool memory = cairo_surface_status(decoded.get()) == CAIRO_STATUS_NO_MEMORY;
            return Bitmap::failed(memory ? Status::outOfMemory : Status::unknownImageFormat);
        }
        Bitmap bitmap(cairo_image_surface_get_width(decoded.get()),
                      cairo_image_surface_get_height(decoded.get()));
        if (bitmap.status() != Status::ok) return Bitmap::failed(bitmap.status());
        const cairo::Surface target =
            cairo::wrapPixels(bitmap.pixels(), bitmap.width(), bitmap.height(), bitmap.width());
        const cairo::Context cr(cairo_create(target.get()));
        // The source operator replaces colour and alpha alike, so the result does not depend on
        // what the new bitmap held.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr.get(), decoded.get(), 0.0, 0.0);
        cairo_paint(cr.get());
        // A Cairo context keeps its first error, so this one test covers the calls above.
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return Bitmap::failed(Status::outOfMemory);
        return bitmap;
    } catch (const std::bad_alloc&) { return Bitmap::failed(Status::outOfMemory); }
}

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    try {
        const std::uint32_t* pixels = bitmap.pixels();
        std::vector<std::uint32_t> converted;
        // ARGB32 surfaces expect premultiplied colour: 0x80FF0000 becomes 0x80800000. `converted`
        // is declared before `source`, so it outlives the surface that points into it.
        if (bitmap.format() == PixelFormat::argb) {
            converted.resize(static_cast<std::size_t>(bitmap.width()) * bitmap.height());
            std::transform(pixels, pixels + converted.size(), converted.begin(), cairo::premultiplied);
            pixels = converted.data();
        }
        const cairo::Surface source =
            cairo::wrapPixels(pixels, bitmap.width(), bitmap.height(), bitmap.width());
        Writer writer;
        if (cairo_surface_write_to_png_stream(source.get(), writeTo, &writer) != CAIRO_STATUS_SUCCESS ||
            writer.failed)
            return {};
        // A member of a local is not moved implicitly on return; without the move the whole file
        // would be copied.
        return std::move(writer.bytes);
    } catch (const std::bad_alloc&) { return {}; }
}

}  // namespace motion::ui
