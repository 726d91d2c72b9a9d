// The file layer beneath the presets, through its portable interface.
#include "platform/files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace saturate {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readBytes;
using test::writeBytes;

// The two contents differ in length and share no byte, so a partly replaced file matches neither.
const std::vector<std::uint8_t> oldBytes{1, 2, 3};
const std::vector<std::uint8_t> newBytes{4, 5, 6, 7};

// Reduces a comparison result to -1, 0 or 1, because the tests rely on its sign and not on its
// size.
int sign(int x) { return (x > 0) - (x < 0); }

TEST(PlatformNames, CompareOrdinallyAfterUpperCasing) {
    struct Case {
        const char* name;
        std::u16string a;
        std::u16string b;
        int want;
    };
    // The direction of the case folding shows in "_" against "a": 0x5F is above 'A' (0x41) but
    // below 'a' (0x61), so folding to lower case would reverse the order. Likewise U+00E9 becomes
    // 0xC9, which is above 'Z' (0x5A).
    const Case cases[] = {
        {"equal but for ASCII case", u"Bright Lead", u"bRIGHT lEAD", 0},
        {"equal but for Latin-1 case", u"\u00e9t\u00e9", u"\u00c9T\u00c9", 0},
        {"equal but for Greek case", u"\u03c3\u03b1", u"\u03a3\u0391", 0},
        {"a before b in any case", u"a", u"B", -1},
        {"a prefix comes first", u"Lead", u"lead 2", -1},
        {"underscore sorts after letters: upper case decides", u"_", u"a", 1},
        {"space sorts before a dot", u"a (2)", u"A.", -1},
        {"code units compare unsigned: U+00C9 after Z", u"\u00e9", u"z", 1},
        {"empty names are equal", u"", u"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(platform::compareNamesIgnoringCase(c.a, c.b)), c.want) << c.name;
        // Swapping the names must flip the sign, as a consistent sort order requires; for equal
        // names the expected value stays 0.
        EXPECT_EQ(sign(platform::compareNamesIgnoringCase(c.b, c.a)), -c.want) << c.name << ", reversed";
    }
}

TEST(PlatformNames, DisplayNamesAreTheUtf16TextOfThePath) {
    // U+1F3B8 takes two UTF-16 units, so the comparison also covers surrogate pairs.
    const std::u16string name = u"Br\u00fcder \u03a9 \U0001F3B8.vantorixpreset";
    EXPECT_EQ(platform::displayName(fs::path(name)), name);
    // Skips "folder" and one separator, 6 + 1 = 7 units, whichever separator the platform uses.
    EXPECT_EQ(platform::displayName(fs::path(u"folder") / fs::path(name)).substr(7), name);
    EXPECT_EQ(platform::displayName(fs::path(name).extension()), u".vantorixpreset");
}

// GoogleTest builds a new fixture for each test, so no test sees files left by another.
class PlatformFiles : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(PlatformFiles, CreatesOnlyNewFiles) {
    writeBytes(folder / "old", oldBytes);
    // A refusal must also leave the existing content alone, since creating a file can otherwise
    // truncate it.
    EXPECT_FALSE(platform::createNewFile(folder / "old"));
    EXPECT_EQ(readBytes(folder / "old"), oldBytes);

    {
        auto file = platform::createNewFile(folder / "new");
        ASSERT_TRUE(file);
        EXPECT_TRUE(platform::writeAll(file, newBytes));
        EXPECT_TRUE(platform::flushFile(file));
        // Closing empties the handle, so it tests false afterwards and a second close reports
        // failure. The content is read back only after the close.
        EXPECT_TRUE(platform::closeFile(file));
        EXPECT_FALSE(file);
        EXPECT_FALSE(platform::closeFile(file));
    }
    EXPECT_EQ(readBytes(folder / "new"), newBytes);
}

TEST_F(PlatformFiles, MovesReplaceOnlyWhenAskedAndNeverAFolder) {
    struct Case {
        const char* name;
        bool targetIsFile;
        bool targetIsFolder;
        bool replace;
        bool moved;
    };
    const Case cases[] = {
        {"to a free name", false, false, false, true},
        {"to a free name, replace allowed", false, false, true, true},
        {"onto a file without replace", true, false, false, false},
        {"onto a file with replace", true, false, true, true},
        {"onto a folder without replace", false, true, false, false},
        {"onto a folder with replace", false, true, true, false},
    };
    for (const auto& c : cases) {
        // Each case needs its own folder, because a target left by the previous case would no
        // longer be a free name.
        const test::TempFolder place;
        const auto from = place / "from";
        const auto to = place / "to";
        writeBytes(from, newBytes);
        if (c.targetIsFile) writeBytes(to, oldBytes);
        if (c.targetIsFolder) fs::create_directory(to);

        EXPECT_EQ(platform::moveFile(from, to, c.replace), c.moved) << c.name;
        if (c.moved) {
            EXPECT_FALSE(fs::exists(from)) << c.name;
            EXPECT_EQ(readBytes(to), newBytes) << c.name;
        } else {
            // A failed move must change neither side: the source keeps the new bytes, and the
            // target keeps its old bytes or remains a folder.
            EXPECT_EQ(readBytes(from), newBytes) << c.name;
            if (c.targetIsFile) { EXPECT_EQ(readBytes(to), oldBytes) << c.name; }
            if (c.targetIsFolder) { EXPECT_TRUE(fs::is_directory(to)) << c.name; }
        }
    }
}

TEST_F(PlatformFiles, RemovesFilesButNotFolders) {
    writeBytes(folder / "file", oldBytes);
    fs::create_directory(folder / "sub");
    EXPECT_TRUE(platform::removeFile(folder / "file"));
    // Removing a name that is already gone counts as failure, so the result tells whether this
    // call removed the file.
    EXPECT_FALSE(platform::removeFile(folder / "file"));
    // The folder is empty, so a general remove call would succeed on it; the refusal has to depend
    // on its being a folder.
    EXPECT_FALSE(platform::removeFile(folder / "sub"));
    EXPECT_EQ(namesIn(folder.path()), std::vector<fs::path>{"sub"});
}

TEST_F(PlatformFiles, TellsPlainFilesFromFoldersAndMissingNames) {
    writeBytes(folder / "file", oldBytes);
    fs::create_directory(folder / "sub");
    EXPECT_TRUE(platform::isPlainFile(folder / "file"));
    EXPECT_FALSE(platform::isPlainFile(folder / "sub"));
    EXPECT_FALSE(platform::isPlainFile(folder / "missing"));
}

TEST_F(PlatformFiles, ReadsAtMostTheBufferFromOrdinaryFilesOnly) {
    writeBytes(folder / "long", std::vector<std::uint8_t>(100, 9));
    writeBytes(folder / "short", oldBytes);
    writeBytes(folder / "empty", {});
    fs::create_directory(folder / "sub");
    std::array<std::uint8_t, 8> buffer{};

    // The result is the number of bytes stored, capped by the buffer: 8 of the 100 here. The check
    // of buffer[7] shows that the last place was filled.
    EXPECT_EQ(platform::readFileStart(folder / "long", buffer), std::optional<std::size_t>{8});
    EXPECT_EQ(buffer[7], 9);
    EXPECT_EQ(platform::readFileStart(folder / "short", buffer), std::optional<std::size_t>{3});
    // An empty file is a successful read of 0 bytes, distinct from nullopt, which stands for a
    // folder or a missing name.
    EXPECT_EQ(platform::readFileStart(folder / "empty", buffer), std::optional<std::size_t>{0});
    EXPECT_EQ(platform::readFileStart(folder / "sub", buffer), std::nullopt);
    EXPECT_EQ(platform::readFileStart(folder / "missing", buffer), std::nullopt);
}

TEST(PlatformProcess, ReportsAStableProcessIdAndATickThatNeverGoesBack) {
    EXPECT_NE(platform::processId(), 0u);
    EXPECT_EQ(platform::processId(), platform::processId());
    // The first tick is stored before the second call, since the order of evaluation within one
    // expression is not fixed. Equal values pass, because both calls can fall within the same
    // millisecond.
    const auto first = platform::tickCountMs();
    EXPECT_GE(platform::tickCountMs(), first);
}

TEST(PlatformEnvironment, ReadsSetVariablesAndTreatsEmptyAsUnset) {
    {
        // The inner scope restores the variable before the next object removes it, so the two
        // changes do not overlap.
        const test::ScopedEnvironment set("VANTORIX_TEST_VARIABLE", "value");
        EXPECT_EQ(platform::environmentVariable("VANTORIX_TEST_VARIABLE"), std::optional<fs::path>{"value"});
    }
    const test::ScopedEnvironment unset("VANTORIX_TEST_VARIABLE", std::nullopt);
    EXPECT_EQ(platform::environmentVariable("VANTORIX_TEST_VARIABLE"), std::nullopt);
}

}  // namespace
}  // namespace saturate
