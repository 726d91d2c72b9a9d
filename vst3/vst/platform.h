// Everything that differs between the two targets at the binary boundary: result-code values, the
// byte order of 16-byte identifiers and the platform type of a view's parent window. Nothing else in the
// project branches on the platform for this.
#pragma once

#include <array>
#include <cstdint>

namespace saturate::vst {

using tresult = std::int32_t;

#if defined(_WIN32)
// COM HRESULT values.
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;

// The platform type of the parent window a view embeds into (IPlugView::attached).
#if defined(_WIN32)
inline constexpr char editorPlatformType[] = "HWND";
#else
inline constexpr char editorPlatformType[] = "X11EmbedWindowID";
#endif

// A 16-byte interface or class identifier, laid out as the platform compares it.
struct Uid {
    std::array<unsigned char, 16> bytes{};
    const char* data() const noexcept { return reinterpret_cast<const char*>(bytes.data()); }
};

// Builds an identifier from its four 32-bit words: COM GUID order on Windows (first word and the
// two halves of the second little-endian), all four words big-endian elsewhere.
constexpr Uid makeUid(std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4) noexcept {
    Uid uid;
    auto put = [&uid](int at, std::uint32_t word, int shift) {
        uid.bytes[at] = static_cast<unsigned char>((word >> shift) & 0xFF);
    };
#if defined(_WIN32)
    put(0, w1, 0), put(1, w1, 8), put(2, w1, 16), put(3, w1, 24);
    put(4, w2, 16), put(5, w2, 24), put(6, w2, 0), put(7, w2, 8);
#else
    put(0, w1, 24), put(1, w1, 16), put(2, w1, 8), put(3, w1, 0);
    put(4, w2, 24), put(5, w2, 16), put(6, w2, 8), put(7, w2, 0);
#endif
    put(8, w3, 24), put(9, w3, 16), put(10, w3, 8), put(11, w3, 0);
    put(12, w4, 24), put(13, w4, 16), put(14, w4, 8), put(15, w4, 0);
    return uid;
}

}  // namespace saturate::vst
