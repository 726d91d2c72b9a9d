// The system's one UTF-8/UTF-16 conversion: whole code points both ways at every length's edges,
// malformed UTF-8 told apart one byte at a time, unpaired surrogates written as U+FFFD.
#include "draw/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace motion::ui {
namespace {

TEST(Utf8, CodePointsAtEveryLengthsEdgesGoThereAndBack) {
    // The values stand in pairs on either side of each change of length: 7F and 80, 7FF and 800,
    // FFFF and 10000. D7FF and E000 enclose the surrogates, which are not code points to encode.
    for (const char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000',
                             U'\xFFFD', U'\xFFFF', U'\x10000', U'\x1F3B8', U'\x10FFFF'}) {
        char16_t units[2];
        // The explicit count keeps U+0000 as a one-unit string and takes both units of a pair.
        const std::u16string text(units, encodeUtf16(c, units));
        const std::string bytes = utf8(text);
        EXPECT_EQ(bytes.size(), c < 0x80      ? 1u
                                : c < 0x800   ? 2u
                                : c < 0x10000 ? 3u
                                              : 4u)
            << std::hex << static_cast<unsigned>(c);
        std::size_t at = 0;
        EXPECT_EQ(nextUtf8CodePoint(bytes, at), c);
        // The position must end just past the sequence, so that a caller can loop over a text.
        EXPECT_EQ(at, bytes.size());
        EXPECT_EQ(utf16(bytes), text);
    }
}

TEST(Utf8, MalformedSequencesAreToldApartAndCostOneByte) {
    struct Case {
        std::string_view bytes;
        const char* what;
    };
    // None of the sequences contains a zero byte, so each view built from its literal has the full
    // length.
    for (const Case& c :
         {Case{"\x80", "a stray continuation byte"}, Case{"\xC3", "a cut sequence"},
          Case{"\xE2\x82", "a cut sequence"}, Case{"\xC0\xAF", "an overlong form"},
          Case{"\xE0\x80\xAF", "an overlong form"}, Case{"\xED\xA0\x80", "an encoded surrogate"},
          Case{"\xF4\x90\x80\x80", "past U+10FFFF"}, Case{"\xF8\x88\x80\x80\x80", "a five-byte form"},
          Case{"\xC3(", "a missing continuation byte"}}) {
        std::size_t at = 0;
        EXPECT_FALSE(nextUtf8CodePoint(c.bytes, at)) << c.what;
        // Only the first byte is skipped, whatever length it announced. After "\xC3(" reading goes
        // on at the bracket, which is not lost.
        EXPECT_EQ(at, 1u) << c.what;
        EXPECT_EQ(utf16(c.bytes).front(), u'\uFFFD') << c.what;
    }
}

TEST(Utf8, UnpairedSurrogatesAreWrittenAsTheReplacementCharacter) {
    EXPECT_EQ(utf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(utf8(u"\xDC00"), "\xEF\xBF\xBD");
    // A proper pair joins into one code point, U+1F3B8, and takes four bytes, not two three-byte
    // replacements.
    EXPECT_EQ(utf8(u"\xD83C\xDFB8"), "\xF0\x9F\x8E\xB8");
}

}  // namespace
}  // namespace motion::ui
