/*
 * Writes and reads preset files held wholly in memory, and builds the XML and file names that go
 * with them. Encoding lays down the header and payloads first and fills in the list offset once it
 * is known; reading follows that offset back to the list and copies each payload out. Both
 * directions share the magic constants and the byte-wise integer helpers, so a change to the
 * layout has to be made on both sides. The reader's helpers do no bounds checks of their own,
 * which makes the order of its checks essential. No state is kept between calls.
 */
#include "vst3/vstpreset/vst_preset.h"

#include <algorithm>
#include <cstring>

namespace saturate {
namespace {

constexpr std::array<char, 4> fileMagic{'V', 'S', 'T', '3'};
constexpr std::array<char, 4> listMagic{'L', 'i', 's', 't'};
constexpr std::size_t classIdDigits = 32;
// Four bytes of chunk ID, eight of offset and eight of size.
constexpr std::size_t listEntrySize = 20;
constexpr std::int32_t maxListEntries = 128;  // what hosts read at most

void putBytes(std::vector<std::uint8_t>& out, const char* text, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(text[k]));
}

// Appends the lowest byte first by shifting, so the output does not depend on the machine's byte
// order: an int32 of 1 becomes 01 00 00 00. Int sets the width written, which is why callers name
// it explicitly.
template <class Int>
void putInt(std::vector<std::uint8_t>& out, Int value) {
    const auto u = static_cast<std::uint64_t>(value);
    for (std::size_t k = 0; k < sizeof(Int); ++k) out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
}

// Overwrites bytes already in the buffer, which must reach at least to at + sizeof(Int); it never
// grows the vector.
template <class Int>
void patchInt(std::vector<std::uint8_t>& out, std::size_t at, Int value) {
    const auto u = static_cast<std::uint64_t>(value);
    for (std::size_t k = 0; k < sizeof(Int); ++k) out[at + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

// Little-endian signed integer of `size` bytes at `at`; the caller has checked the bounds.
std::int64_t readInt(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    std::uint64_t u = 0;
    for (std::size_t k = 0; k < size; ++k) u |= std::uint64_t{bytes[at + k]} << (8 * k);
    // With size 4, the bytes FF FF FF FF give 0xFFFFFFFF; bit 31 is set, so the upper 32 bits are
    // filled and the result is -1. The size < 8 test also keeps the shift below 64, where it would
    // be undefined.
    if (size < 8 && (u >> (8 * size - 1)) != 0) u |= ~std::uint64_t{0} << (8 * size);  // sign-extend
    return static_cast<std::int64_t>(u);
}

// Reads four bytes at `at` without a bounds check, so the caller must have made sure they exist.
bool sameBytes(std::span<const std::uint8_t> bytes, std::size_t at, const std::array<char, 4>& want) {
    return std::memcmp(bytes.data() + at, want.data(), want.size()) == 0;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Judges single UTF-16 units. Surrogates match none of the tests, so characters outside the basic
// plane pass through whole.
bool unsafeInFileName(char16_t c) {
    return c < 0x20 || c == 0x7F || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos;
}

// Appends to out. Escaping the quotes as well as the angle brackets keeps a value from ending its
// attribute early, and metaInfoValue relies on that when it looks for the closing quote and
// bracket.
void escapeXml(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
}

// Works in a single pass, so text produced by one replacement is not examined again: "&amp;lt;"
// gives "&lt;", not "<". An ampersand that starts none of the five entities is copied as it
// stands.
std::string unescapeXml(std::string_view text) {
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
        bool replaced = false;
        for (const auto& [entity, c] : entities)
            if (text.substr(k).starts_with(entity)) {
                out += c;
                k += entity.size();
                replaced = true;
                break;
            }
        if (!replaced) out += text[k++];
    }
    return out;
}

void attribute(std::string& xml, std::string_view id, std::string_view value) {
    xml += "    <Attr id=\"";
    escapeXml(xml, id);
    xml += "\" value=\"";
    escapeXml(xml, value);
    xml += "\" type=\"string\" flags=\"writeProtected\"/>\n";
}

}  // namespace

// The pointer refers into chunks, so it lasts only until that vector is changed or destroyed.
const PresetChunk* VstPreset::chunk(const ChunkId& id) const noexcept {
    for (const PresetChunk& c : chunks)
        if (c.id == id) return &c;
    return nullptr;
}

// The hex text lists the identifier's four words in order; on Windows the first word and the two
// halves of the second are stored little-endian (see makeUid), elsewhere everything is big-endian.
std::string classIdText(const vst::Uid& uid) {
#if defined(_WIN32)
    // Each entry is the index of the byte to print next. First bytes 78 56 34 12 print as
    // 12345678, and the following BC 9A F0 DE print as 9ABCDEF0.
    constexpr std::array<int, 16> order{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    constexpr std::array<int, 16> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int k : order) {
        text += digits[uid.bytes[static_cast<std::size_t>(k)] >> 4];
        text += digits[uid.bytes[static_cast<std::size_t>(k)] & 0xF];
    }
    return text;
}

std::vector<std::uint8_t> encodeVstPreset(const vst::Uid& component, const std::vector<PresetChunk>& chunks) {
    std::vector<std::uint8_t> out;
    putBytes(out, fileMagic.data(), fileMagic.size());
    putInt<std::int32_t>(out, 1);
    const std::string id = classIdText(component);
    putBytes(out, id.data(), id.size());
    putInt<std::int64_t>(out, 0);  // list offset, patched below
    // Offset and size of each payload, in the order of chunks. Payloads of 10 and 5 bytes land at
    // 48 and 58, the list starts at 63, and the file ends at 63 + 8 + 2 * 20 = 111.
    std::vector<std::pair<std::size_t, std::size_t>> placed;
    for (const PresetChunk& c : chunks) {
        placed.emplace_back(out.size(), c.bytes.size());
        out.insert(out.end(), c.bytes.begin(), c.bytes.end());
    }
    // Byte 40 follows the magic (4), the version (4) and the class ID (32). The buffer's size at
    // this moment is the list's offset, so this must run after the last payload and before the
    // list is appended.
    patchInt<std::int64_t>(out, 40, static_cast<std::int64_t>(out.size()));
    putBytes(out, listMagic.data(), listMagic.size());
    putInt<std::int32_t>(out, static_cast<std::int32_t>(chunks.size()));
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        putBytes(out, chunks[k].id.data(), chunks[k].id.size());
        putInt<std::int64_t>(out, static_cast<std::int64_t>(placed[k].first));
        putInt<std::int64_t>(out, static_cast<std::int64_t>(placed[k].second));
    }
    return out;
}

// The texts are string literals, so the returned view stays valid for the whole run. The final
// return covers a value outside the enumerators.
std::string_view describe(VstPresetFault fault) noexcept {
    switch (fault) {
    case VstPresetFault::none:
        return "no fault";
    case VstPresetFault::notVstPreset:
        return "it does not begin with VST3";
    case VstPresetFault::truncatedHeader:
        return "it ends inside its 48-byte header";
    case VstPresetFault::classIdNotHex:
        return "its class ID is not 32 hex digits";
    case VstPresetFault::listOutsideFile:
        return "its chunk list points outside the file";
    case VstPresetFault::noList:
        return "there is no chunk list (List) where its header points";
    case VstPresetFault::listEntryCount:
        return "its chunk list has no entries or more than 128";
    case VstPresetFault::listTruncated:
        return "its chunk list runs past the end of the file";
    case VstPresetFault::chunkOutsideFile:
        return "a chunk in its list points outside the file";
    }
    return "unknown fault";
}

// Each check makes the next read possible, so their order matters, and the first failure decides
// the fault. A refused file gives no partial preset, even if earlier chunks were good.
VstPresetReading readVstPreset(std::span<const std::uint8_t> bytes) {
    auto refused = [](VstPresetFault fault) { return VstPresetReading{std::nullopt, fault}; };
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Tested before the header length, so a two-byte file is reported as not a preset, while
    // "VST3" followed by too little is a truncated header.
    if (bytes.size() < fileMagic.size() || !sameBytes(bytes, 0, fileMagic))
        return refused(VstPresetFault::notVstPreset);
    if (bytes.size() < vstPresetHeaderSize) return refused(VstPresetFault::truncatedHeader);
    VstPreset preset;
    preset.classId.assign(reinterpret_cast<const char*>(bytes.data()) + 8, classIdDigits);
    if (!std::all_of(preset.classId.begin(), preset.classId.end(), isHexDigit))
        return refused(VstPresetFault::classIdNotHex);

    const std::int64_t list = readInt(bytes, 40, 8);
    // The list needs eight bytes for its magic and count. Since size is at least 48 here, size - 8
    // cannot go negative, and a negative stored offset fails the first comparison.
    if (list < static_cast<std::int64_t>(vstPresetHeaderSize) || list > size - 8)
        return refused(VstPresetFault::listOutsideFile);
    const auto at = static_cast<std::size_t>(list);
    if (!sameBytes(bytes, at, listMagic)) return refused(VstPresetFault::noList);
    const std::int64_t count = readInt(bytes, at + 4, 4);
    if (count <= 0 || count > maxListEntries) return refused(VstPresetFault::listEntryCount);
    // The count is at most 128 by now, so the product is at most 2560 and the sum cannot overflow.
    if (list + 8 + count * static_cast<std::int64_t>(listEntrySize) > size)
        return refused(VstPresetFault::listTruncated);

    for (std::int64_t k = 0; k < count; ++k) {
        const std::size_t entry = at + 8 + static_cast<std::size_t>(k) * listEntrySize;
        const std::int64_t offset = readInt(bytes, entry + 4, 8), length = readInt(bytes, entry + 12, 8);
        // Comparing length with size - offset avoids adding two numbers from the file, whose sum
        // could overflow. An empty chunk at the very end, with offset equal to size, is accepted.
        if (offset < 0 || length < 0 || offset > size || length > size - offset)
            return refused(VstPresetFault::chunkOutsideFile);
        PresetChunk c;
        std::memcpy(c.id.data(), bytes.data() + entry, c.id.size());
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        // Copies the payload, so the preset does not depend on the input bytes after the return.
        c.bytes.assign(first, first + static_cast<std::ptrdiff_t>(length));
        preset.chunks.push_back(std::move(c));
    }
    return {std::move(preset), VstPresetFault::none};
}

std::optional<VstPreset> decodeVstPreset(std::span<const std::uint8_t> bytes) {
    return std::move(readVstPreset(bytes).preset);
}

bool sameClassId(std::string_view stored, const vst::Uid& uid) {
    const std::string want = classIdText(uid);
    // The sizes are compared first because std::equal takes only the start of want and would read
    // past its end for a longer stored text. Only the stored side is raised to upper case, as
    // classIdText already yields upper case.
    return stored.size() == want.size() &&
           std::equal(stored.begin(), stored.end(), want.begin(), [](char a, char b) {
               const auto upper = [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; };
               return upper(a) == b;
           });
}

std::string presetMetaInfo(std::u16string_view presetName, std::string_view pluginName,
                           std::string_view category) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n";
    attribute(xml, "MediaType", "VstPreset");
    attribute(xml, "PlugInName", pluginName);
    attribute(xml, "PlugInCategory", category);
    attribute(xml, "Name", utf8(presetName));
    xml += "</MetaInfo>\n";
    return xml;
}

// The element holding id="<id>" as a whole attribute (preceded by white space), attributes in any
// order; its value attribute, unescaped.
std::optional<std::string> metaInfoValue(std::string_view xml, std::string_view id) {
    // The id is escaped the way attribute() writes it, so the search matches the text as it stands
    // in the XML.
    std::string key = "id=\"";
    escapeXml(key, id);
    key += "\"";
    // Finds name starting in [from, to) with white space just before it, so id="Name" is not found
    // inside uid="Name". A match without that space is skipped and the search goes on one
    // character later.
    auto attributeAt = [&xml](std::string_view name, std::size_t from, std::size_t to) {
        for (std::size_t at = xml.find(name, from); at != std::string_view::npos && at < to;
             at = xml.find(name, at + 1))
            if (at > 0 && std::string_view(" \t\r\n").find(xml[at - 1]) != std::string_view::npos) return at;
        return std::string_view::npos;
    };
    const std::size_t found = attributeAt(key, 0, xml.size());
    if (found == std::string_view::npos) return std::nullopt;
    // The nearest brackets on either side delimit the tag, so the value may stand before or after
    // the id but cannot come from a neighbouring element.
    const std::size_t open = xml.rfind('<', found), close = xml.find('>', found);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    const std::size_t value = attributeAt("value=\"", open, close);
    if (value == std::string_view::npos) return std::nullopt;
    // Seven is the length of value=" including its quote. A closing quote beyond the tag's end
    // means the value is not closed within it, and nothing is returned.
    const std::size_t start = value + 7, end = xml.find('"', start);
    if (end == std::string_view::npos || end > close) return std::nullopt;
    return unescapeXml(xml.substr(start, end - start));
}

std::u16string fileSafeName(std::u16string_view name, char16_t replacement) {
    std::u16string out(name);
    // Replacing comes before trimming, so a replacement that is itself a dot or a space is also
    // dropped at the end. A name of only dots and spaces becomes empty.
    std::replace_if(out.begin(), out.end(), unsafeInFileName, replacement);
    while (!out.empty() && (out.back() == u'.' || out.back() == u' ')) out.pop_back();
    return out;
}

std::u16string presetFileName(std::u16string_view presetName) {
    std::u16string name(presetName);
    // Slashes must be changed first, since fileSafeName would turn them into "_" too: "A/B: C"
    // becomes "A-B: C" and then "A-B_ C.vstpreset". The extension is added last, so trimming
    // applies to the name alone and "Warm." gives "Warm.vstpreset".
    std::replace_if(
        name.begin(), name.end(), [](char16_t c) { return c == u'/' || c == u'\\'; }, u'-');
    return fileSafeName(name, u'_') + u".vstpreset";
}

}  // namespace saturate
