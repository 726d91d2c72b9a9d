// The ".vstpreset" layout: header, payloads back to back, the chunk list last; the class ID text;
// the reader's refusals of files that point outside themselves; names that every file system holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vst3/vstpreset/vst_preset.h"

namespace saturate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// All sixteen bytes of this ID differ, so a byte or word in the wrong place changes the text the
// tests compare.
const vst::Uid sample = vst::makeUid(0x01234567, 0x89ABCDEF, 0x02468ACE, 0x13579BDF);

// Gathers the bytes lowest first, so the result does not depend on the machine's byte order; the
// sign appears only in the final cast. The index is not checked: at + 8 must not exceed the size.
std::int64_t int64At(const Bytes& b, std::size_t at) {
    std::uint64_t u = 0;
    for (int k = 0; k < 8; ++k) u |= std::uint64_t{b[at + static_cast<std::size_t>(k)]} << (8 * k);
    return static_cast<std::int64_t>(u);
}

// The inverse of int64At: overwrites eight existing bytes and leaves the size alone. A negative
// value keeps its two's complement pattern, so -1 becomes eight 0xFF bytes.
void putInt64(Bytes& b, std::size_t at, std::int64_t value) {
    for (int k = 0; k < 8; ++k)
        b[at + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * k));
}

// The valid file that the damage cases start from. The header takes 4 + 4 + 32 + 8 = 48 bytes and
// the list 4 + 4 + 3 * 20 = 68. The fixed indices in the tests rest on these payload sizes:
// changing one moves the list.
Bytes threeChunks() {
    return encodeVstPreset(sample, {{componentChunk, Bytes(9, 0x11)},
                                    {controllerChunk, Bytes(4, 0x22)},
                                    {metaInfoChunk, Bytes(49, 0x33)}});
}

TEST(VstPresetClassId, TheTextListsTheFourWordsInOrderOnEveryPlatform) {
    EXPECT_EQ(classIdText(sample), "0123456789ABCDEF02468ACE13579BDF");
}

// A 9-byte, a 4-byte and a 49-byte chunk: payloads at 48, 57 and 61, the list at 110, 178 bytes.
TEST(VstPresetLayout, PayloadsFollowTheHeaderAndTheListComesLast) {
    const Bytes file = threeChunks();
    ASSERT_EQ(file.size(), 178u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VST3");
    EXPECT_EQ(file[4], 1);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 40), classIdText(sample));
    EXPECT_EQ(int64At(file, 40), 110);
    EXPECT_EQ(std::string(file.begin() + 110, file.begin() + 114), "List");
    EXPECT_EQ(file[114], 3);
    const std::int64_t offsets[] = {48, 57, 61}, sizes[] = {9, 4, 49};
    for (std::size_t k = 0; k < 3; ++k) {
        // An entry is 20 bytes: a 4-byte ID, the offset at +4 and the size at +12. For k = 1 it
        // starts at 138, so 142 holds 57 and 150 holds 4.
        EXPECT_EQ(int64At(file, 118 + 20 * k + 4), offsets[k]) << k;
        EXPECT_EQ(int64At(file, 118 + 20 * k + 12), sizes[k]) << k;
    }
}

TEST(VstPresetLayout, WhatIsWrittenReadsBackChunkForChunk) {
    const auto preset = decodeVstPreset(threeChunks());
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->classId, classIdText(sample));
    ASSERT_EQ(preset->chunks.size(), 3u);
    EXPECT_EQ(preset->chunks[0].id, componentChunk);
    EXPECT_EQ(preset->chunks[0].bytes, Bytes(9, 0x11));
    ASSERT_TRUE(preset->chunk(controllerChunk));
    EXPECT_EQ(preset->chunk(controllerChunk)->bytes, Bytes(4, 0x22));
    EXPECT_EQ(preset->chunk(metaInfoChunk)->bytes, Bytes(49, 0x33));
}

struct Damage {
    const char* name;
    void (*apply)(Bytes&);
    VstPresetFault fault;  // what the reader names
};

TEST(VstPresetReader, RefusesFilesThatPointOutsideThemselvesOrAreNotPresets) {
    using enum VstPresetFault;
    // The numbers are chosen against the 178-byte file. Four entries would end at 118 + 4 * 20 =
    // 198. 0x81 means 129 entries, which would not fit either, so expecting listEntryCount fixes
    // that the limit is tested before the room. Likewise three bytes give notVstPreset but four
    // give truncatedHeader: the magic is judged first. INT64_MAX plus an offset of 48 would
    // overflow a signed sum.
    const Damage cases[] = {
        {"a wrong magic", [](Bytes& b) { b[0] = 'X'; }, notVstPreset},
        {"a class ID with a non-hex digit", [](Bytes& b) { b[20] = 'G'; }, classIdNotHex},
        {"a list offset inside the header", [](Bytes& b) { putInt64(b, 40, 8); }, listOutsideFile},
        {"a list offset past the end", [](Bytes& b) { putInt64(b, 40, 1000); }, listOutsideFile},
        {"a negative list offset", [](Bytes& b) { putInt64(b, 40, -1); }, listOutsideFile},
        {"a list without its magic", [](Bytes& b) { b[110] = 'l'; }, noList},
        {"no entries", [](Bytes& b) { b[114] = 0; }, listEntryCount},
        {"more entries than the file holds", [](Bytes& b) { b[114] = 4; }, listTruncated},
        {"more than 128 entries", [](Bytes& b) { b[114] = 0x81; }, listEntryCount},
        {"a payload running past the end", [](Bytes& b) { putInt64(b, 118 + 12, 500); }, chunkOutsideFile},
        {"a payload starting past the end", [](Bytes& b) { putInt64(b, 118 + 4, 179); }, chunkOutsideFile},
        {"a negative payload size", [](Bytes& b) { putInt64(b, 118 + 12, -1); }, chunkOutsideFile},
        {"a huge payload size that overflows", [](Bytes& b) { putInt64(b, 118 + 12, INT64_MAX); },
         chunkOutsideFile},
        {"a truncated list", [](Bytes& b) { b.resize(170); }, listTruncated},
        {"only part of a header", [](Bytes& b) { b.resize(47); }, truncatedHeader},
        {"only the magic", [](Bytes& b) { b.resize(4); }, truncatedHeader},
        {"part of the magic", [](Bytes& b) { b.resize(3); }, notVstPreset},
    };
    for (const Damage& c : cases) {
        // A fresh copy for each case, so that one damage cannot hide or add to another.
        Bytes file = threeChunks();
        c.apply(file);
        EXPECT_FALSE(decodeVstPreset(file)) << c.name;
        const VstPresetReading reading = readVstPreset(file);
        EXPECT_FALSE(reading.preset) << c.name;
        EXPECT_EQ(reading.fault, c.fault) << c.name << ": " << describe(reading.fault);
    }
    EXPECT_FALSE(decodeVstPreset({})) << "an empty file";
    // The undamaged file must read without a fault, or the refusals above could come from the base
    // file itself.
    EXPECT_EQ(readVstPreset(threeChunks()).fault, VstPresetFault::none);
}

// Hosts store the class ID in either case; the reader compares the identifier, not the text.
TEST(VstPresetReader, ClassIdMatchesInEitherCase) {
    const vst::Uid uid = vst::makeUid(0x8D3A1F52, 0x6C4B4E27, 0x9A1E5B73, 0x2F0C6D41);
    EXPECT_TRUE(sameClassId("8D3A1F526C4B4E279A1E5B732F0C6D41", uid));
    EXPECT_TRUE(sameClassId("8d3a1f526c4b4e279a1e5b732f0c6d41", uid));
    // One digit changed at the end, then one digit missing: matching only the beginning is not
    // enough.
    EXPECT_FALSE(sameClassId("8D3A1F526C4B4E279A1E5B732F0C6D42", uid));
    EXPECT_FALSE(sameClassId("8D3A1F526C4B4E279A1E5B732F0C6D4", uid));
}

// Other writers order the attributes differently and name the element otherwise; a key that ends
// another key's name ("FileName" for "Name") is not that key.
TEST(VstPresetMetaInfo, ReadsAttributesInAnyOrder) {
    // Each line is a trap for a simple text search: FileName stands before Name, Name has its
    // value ahead of its id, and Empty has no value while the element after it does.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n"
                            "  <Attribute id=\"FileName\" value=\"wrong.vstpreset\" type=\"string\"/>\n"
                            "  <Attribute type=\"string\" value=\"Rock &amp; Roll\" id=\"Name\"/>\n"
                            "  <Attr id=\"Empty\" type=\"string\"/>\n"
                            "  <Attr id=\"Next\" value=\"after\"/>\n</MetaInfo>\n";
    EXPECT_EQ(metaInfoValue(xml, "Name"), "Rock & Roll");
    EXPECT_EQ(metaInfoValue(xml, "FileName"), "wrong.vstpreset");
    EXPECT_FALSE(metaInfoValue(xml, "Empty")) << "a value of the next element is not its value";
    EXPECT_FALSE(metaInfoValue(xml, "PlugInName"));
}

TEST(VstPresetMetaInfo, CarriesTheExactNameEscapedAndReadsItBack) {
    // The slash stays here, although presetFileName would turn it into a hyphen. The quotes,
    // ampersand and angle brackets need escaping inside an XML attribute.
    const std::u16string name = u"Drums / \"Rock & Roll\" <Bus> \u00C9";
    const std::string xml = presetMetaInfo(name, "VESKaudio VANTORIX", "Fx|Distortion");
    EXPECT_EQ(xml.find('\0'), std::string::npos);
    // With position 0, rfind can match only at the very start, so nothing may precede the
    // declaration.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_NE(xml.find("&amp;"), std::string::npos);
    EXPECT_EQ(metaInfoValue(xml, "Name"), utf8(name));
    EXPECT_EQ(metaInfoValue(xml, "PlugInName"), "VESKaudio VANTORIX");
    EXPECT_EQ(metaInfoValue(xml, "PlugInCategory"), "Fx|Distortion");
    EXPECT_FALSE(metaInfoValue(xml, "FileName"));
}

struct NameCase {
    std::u16string_view name, file;
};

TEST(VstPresetFileName, CharactersThatFilesCannotHoldAreReplaced) {
    // Both kinds of slash become hyphens, the other refused characters underscores, one for one:
    // the "*:" after Loud gives two. Trailing dots go before the extension is added, and accented
    // letters stay.
    const NameCase cases[] = {
        {u"Drums / Round Bus", u"Drums - Round Bus.vstpreset"},
        {u"Initialize", u"Initialize.vstpreset"},
        {u"A\\B", u"A-B.vstpreset"},
        {u"What? *Loud*: <yes> | \"no\"", u"What_ _Loud__ _yes_ _ _no_.vstpreset"},
        {u"Tab\there", u"Tab_here.vstpreset"},
        {u"Ends with dots...", u"Ends with dots.vstpreset"},
        {u"\u00C9t\u00E9", u"\u00C9t\u00E9.vstpreset"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(presetFileName(c.name), c.file) << utf8(c.name);
}

}  // namespace
}  // namespace saturate
