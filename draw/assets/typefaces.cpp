#include "draw/assets/typefaces.h"

#include "draw/assets/assets.h"

#include <array>
#include <cstddef>
#include <vector>

namespace motion::ui {
namespace {

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// A TrueType file whose table directory lies inside the bytes, with every table inside them and
// the tables that outlines and names need. Font engines read tables lazily, so a cut-off file can
// open and fail (or worse) only when a glyph is drawn; this refuses it up front.
bool wholeTrueType(std::span<const std::uint8_t> file) {
    constexpr std::size_t header = 12, entry = 16;
    if (file.size() < header || bigEndian(file, 0, 4) != 0x00010000u) return false;
    const std::size_t tables = bigEndian(file, 4, 2);
    if (tables == 0 || header + tables * entry > file.size()) return false;

    constexpr std::array<std::uint32_t, 8> required{
        0x636D6170,  // cmap
        0x676C7966,  // glyf
        0x68656164,  // head
        0x68686561,  // hhea
        0x686D7478,  // hmtx
        0x6C6F6361,  // loca
        0x6D617870,  // maxp
        0x6E616D65,  // name
    };
    std::uint32_t seen = 0;  // bit k: required[k] is there
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t at = header + i * entry;
        const std::uint64_t offset = bigEndian(file, at + 8, 4);
        const std::uint64_t length = bigEndian(file, at + 12, 4);
        if (offset + length > file.size()) return false;
        for (std::size_t k = 0; k < required.size(); ++k)
            if (bigEndian(file, at, 4) == required[k]) seen |= 1u << k;
    }
    return seen == (1u << required.size()) - 1;
}

// Loads the whole files into one collection and finds the family there with its regular style.
FontFamily load(std::span<const std::span<const std::uint8_t>> files, std::u16string_view name,
                FontCollection& into) {
    std::vector<std::span<const std::uint8_t>> whole;
    for (auto file : files)
        if (wholeTrueType(file)) whole.push_back(file);
    if (whole.empty()) return {};
    into = FontCollection::fromMemory(whole);
    return into.family(name).family;
}

}  // namespace

FontFiles embeddedFontFiles() {
    return {assets::readoutFont(), assets::uiFontRegular(), assets::uiFontBold()};
}

TypeFaces loadTypeFaces(const FontFiles& files) {
    TypeFaces faces;
    const std::array readoutFiles{files.readout};
    faces.readout = load(readoutFiles, assets::readoutFamilyName, faces.readoutFonts);

    if (FontLookup system = systemFamily(u"Segoe UI"); system.status == Status::ok) {
        faces.ui = system.family;
    } else {
        const std::array uiFiles{files.uiRegular, files.uiBold};
        faces.ui = load(uiFiles, assets::uiFamilyName, faces.uiFonts);
    }
    return faces;
}

}  // namespace motion::ui
