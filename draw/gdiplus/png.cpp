// PNG through GDI+'s codecs, over COM streams in global memory. A GDI+ image made from a stream
// may read it until the image is disposed, so each stream outlives the image made from it.
#include "draw/bitmap.h"
#include "draw/gdiplus/native.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace motion::ui {
namespace {

using namespace gdiplus;

struct ComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};
using OwnedStream = std::unique_ptr<IStream, ComRelease>;

struct GlobalRelease {
    void operator()(HGLOBAL memory) const noexcept { GlobalFree(memory); }
};
using OwnedGlobal = std::unique_ptr<void, GlobalRelease>;

constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t largestSide = 32768;      // as for any Bitmap
constexpr std::uint64_t mostPixels = 1ull << 26;  // 256 MiB of pixels, far beyond any picture of ours

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A PNG whose header declares a size we would hold: checked before GDI+ allocates for it, so a
// few bytes cannot cost gigabytes. GDI+ reads other formats too; only PNG is asked for here.
bool plausiblePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 24 || !std::equal(std::begin(pngSignature), std::end(pngSignature), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t width = bigEndian32(bytes.data() + 16);
    const std::uint32_t height = bigEndian32(bytes.data() + 20);
    return width > 0 && height > 0 && width <= largestSide && height <= largestSide &&
           std::uint64_t{width} * height <= mostPixels;
}

// A stream reading a copy of the bytes; it frees the copy when released.
OwnedStream streamOver(std::span<const std::uint8_t> bytes) {
    OwnedGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (!memory) return nullptr;
    void* target = GlobalLock(memory.get());
    if (target == nullptr) return nullptr;
    std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(memory.get());
    IStream* raw = nullptr;
    if (CreateStreamOnHGlobal(memory.get(), TRUE, &raw) != S_OK) return nullptr;
    memory.release();  // the stream owns it now
    return OwnedStream(raw);
}

// Copies the image, converted to premultiplied ARGB, into a new bitmap.
Bitmap copyPixels(Gdiplus::GpBitmap* image) {
    UINT width = 0;
    UINT height = 0;
    if (gp::GdipGetImageWidth(image, &width) != Gdiplus::Ok ||
        gp::GdipGetImageHeight(image, &height) != Gdiplus::Ok || width == 0 || height == 0 ||
        width > largestSide || height > largestSide || std::uint64_t{width} * height > mostPixels)
        return Bitmap::failed(Status::unknownImageFormat);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    Bitmap out(w, h);
    if (out.status() != Status::ok) return Bitmap::failed(out.status());
    const Gdiplus::Rect whole(0, 0, w, h);
    Gdiplus::BitmapData locked{};
    if (gp::GdipBitmapLockBits(image, &whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &locked) !=
        Gdiplus::Ok)
        return Bitmap::failed(Status::unknownImageFormat);
    const auto* rows = static_cast<const std::uint8_t*>(locked.Scan0);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.pixels() + static_cast<std::size_t>(y) * width,
                    rows + static_cast<std::ptrdiff_t>(y) * locked.Stride, width * 4u);
    gp::GdipBitmapUnlockBits(image, &locked);
    return out;
}

// The class id of GDI+'s PNG encoder.
bool pngEncoder(CLSID& id) {
    UINT count = 0;
    UINT size = 0;
    if (gp::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 ||
        size < count * sizeof(Gdiplus::ImageCodecInfo))
        return false;
    // The codec list is followed by the strings it points to, in the same block.
    const auto block =
        std::make_unique<Gdiplus::ImageCodecInfo[]>(size / sizeof(Gdiplus::ImageCodecInfo) + 1);
    if (gp::GdipGetImageEncoders(count, size, block.get()) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        const Gdiplus::ImageCodecInfo& codec = block[i];
        if (codec.MimeType != nullptr && std::wstring_view(codec.MimeType) == L"image/png") {
            id = codec.Clsid;
            return true;
        }
    }
    return false;
}

std::vector<std::uint8_t> readAll(IStream* stream) {
    STATSTG about{};
    if (stream->Stat(&about, STATFLAG_NONAME) != S_OK || about.cbSize.QuadPart > 0x7FFFFFFFu) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(about.cbSize.QuadPart));
    LARGE_INTEGER start{};
    if (stream->Seek(start, STREAM_SEEK_SET, nullptr) != S_OK) return {};
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size())
        return {};
    return bytes;
}

}  // namespace

Bitmap decodePng(std::span<const std::uint8_t> bytes) {
    if (!plausiblePng(bytes)) return Bitmap::failed(Status::unknownImageFormat);
    try {
        const OwnedStream stream = streamOver(bytes);
        if (!stream) return Bitmap::failed(Status::outOfMemory);
        Gdiplus::GpBitmap* raw = nullptr;
        const Gdiplus::Status opened = gp::GdipCreateBitmapFromStream(stream.get(), &raw);
        const OwnedImage image(raw);  // released before the stream
        if (opened != Gdiplus::Ok) return Bitmap::failed(Status::unknownImageFormat);
        return copyPixels(raw);
    } catch (const std::bad_alloc&) { return Bitmap::failed(Status::outOfMemory); }
}

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    try {
        CLSID encoder{};
        if (!pngEncoder(encoder)) return {};
        const Gdiplus::PixelFormat format =
            bitmap.format() == PixelFormat::argb ? PixelFormat32bppARGB : PixelFormat32bppPARGB;
        // GDI+ only reads the pixels of an image it saves.
        BYTE* pixels = reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(bitmap.pixels()));
        Gdiplus::GpBitmap* raw = nullptr;
        const Gdiplus::Status created = gp::GdipCreateBitmapFromScan0(
            bitmap.width(), bitmap.height(), bitmap.width() * 4, format, pixels, &raw);
        const OwnedImage image(raw);
        if (created != Gdiplus::Ok) return {};
        IStream* rawStream = nullptr;
        if (CreateStreamOnHGlobal(nullptr, TRUE, &rawStream) != S_OK) return {};
        const OwnedStream stream(rawStream);
        if (gp::GdipSaveImageToStream(raw, stream.get(), &encoder, nullptr) != Gdiplus::Ok) return {};
        return readAll(stream.get());
    } catch (const std::bad_alloc&) { return {}; }
}

}  // namespace motion::ui
