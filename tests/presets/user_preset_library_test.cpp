/*
 * Checks how the preset folder is listed and how a preset is imported into it. Listing is judged
 * by names, order and file contents; importing by the returned path, the bytes written and what
 * else is left in the folder. The two are tied together: an import must end in a file that the
 * listing shows, or return an empty path. Sources usually lie in a second scratch folder, and
 * different Tone values mark which file holds which preset.
 */
#include "presets/user_preset_library.h"

#include "platform/files.h"
#include "presets/user_preset_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

namespace saturate {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::namesIn;
using test::readBytes;
using test::temporaryNamesIn;
using test::writeBytes;

// Sets that differ only in Tone act as labels: the bytes of a file tell which call wrote it.
ParamSet valuesWithTone(double level) { return test::withValue(tone, level); }

std::vector<fs::path> fileNames(const std::vector<fs::path>& files) {
    std::vector<fs::path> names;
    // Keeps the order of the listing, so comparing the names also checks the sorting.
    for (const auto& file : files) names.push_back(file.filename());
    return names;
}

// Creates a symbolic link, or says why the test cannot (some systems refuse them to plain users).
bool linkTo(const fs::path& target, const fs::path& link) {
    std::error_code error;
    // Some systems, Windows among them, need the kind of link at creation. A target that does not
    // exist counts as no folder here and gets a file link.
    if (fs::is_directory(target))
        fs::create_directory_symlink(target, link, error);
    else
        fs::create_symlink(target, link, error);
    // The error code overloads do not throw when the system refuses the link, so the caller can
    // skip the test instead of failing it.
    return !error;
}

class UserPresetLibrary : public ::testing::Test {
protected:
    test::TempFolder library;
    test::TempFolder elsewhere;

    void addPreset(const fs::path& name, const ParamSet& values = defaults) {
        // Writes the bytes directly and not through the save function, so a test can place valid
        // preset content under whatever name it needs.
        writeBytes(library / name, bytesOf(values));
    }
};

TEST_F(UserPresetLibrary, ListsByNameOrdinallyIgnoringCase) {
    // Upper-casing decides: "_" (0x5F) sorts after the letters, digits and " (" before them.
    for (const char* name : {"b.vantorixpreset", "A.VANTORIXPRESET", "a (2).vantorixpreset",
                             "_c.vantorixpreset", "10.vantorixpreset"})
        addPreset(name);
    // The extension takes part in the comparison: "a (2)" comes before "A.VANTORIXPRESET" because
    // a space (0x20) sorts before a dot (0x2E). Comparing the names without extension would put
    // "A" first. Lower-casing would move "_c" ahead of "b", since "b" is 0x62.
    const std::vector<fs::path> want{"10.vantorixpreset", "a (2).vantorixpreset", "A.VANTORIXPRESET",
                                     "b.vantorixpreset", "_c.vantorixpreset"};
    const auto listed = listedUserPresets(library.path());
    EXPECT_EQ(fileNames(listed), want);
    for (const auto& file : listed) EXPECT_EQ(file.parent_path(), library.path());
}

TEST_F(UserPresetLibrary, ListsOnlyValidPresetFilesDirectlyInTheFolder) {
    addPreset("Good.vantorixpreset");
    addPreset("Upper.VantorixPreset");
    fs::create_directory(library / "x.vantorixpreset");
    fs::create_directory(library / "Sub");
    writeBytes(library / "Sub" / "Nested.vantorixpreset", bytesOf(defaults));
    const auto valid = bytesOf(defaults);
    // The wrong sizes keep the valid bytes at the front: 79 bytes here, then 81 and 65536. A check
    // that looks only at the header would list them.
    writeBytes(library / "y.vantorixpreset", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1));
    auto longer = valid;
    longer.push_back(0);
    writeBytes(library / "Longer.vantorixpreset", longer);
    longer.resize(1 << 16, 0);
    writeBytes(library / "Huge.vantorixpreset", longer);
    auto badMagic = valid;
    badMagic[0] = 'X';
    writeBytes(library / "Bad magic.vantorixpreset", badMagic);
    writeBytes(library / "Empty.vantorixpreset", {});
    // From here on the contents are valid, so only the name can keep these files out of the list.
    addPreset("notes.txt");
    addPreset("no extension");
    addPreset(".vantorixpreset");  // a name that is all extension has none
    addPreset("Saving.vantorixpreset.tmp-12-345");
    addPreset("Double.vantorixpreset.bak");

    EXPECT_EQ(fileNames(listedUserPresets(library.path())),
              (std::vector<fs::path>{"Good.vantorixpreset", "Upper.VantorixPreset"}));
}

TEST_F(UserPresetLibrary, LeavesOutLinksToFilesAndFolders) {
    writeBytes(elsewhere / "Target.vantorixpreset", bytesOf(defaults));
    fs::create_directory(elsewhere / "Folder.vantorixpreset");
    if (!linkTo(elsewhere / "Target.vantorixpreset", library / "Linked file.vantorixpreset") ||
        !linkTo(elsewhere / "Folder.vantorixpreset", library / "Linked folder.vantorixpreset"))
        GTEST_SKIP() << "symbolic links cannot be created here";
    // An ordinary preset beside the links shows that they are left out one by one and do not end
    // the listing.
    addPreset("Real.vantorixpreset");
    EXPECT_EQ(fileNames(listedUserPresets(library.path())), std::vector<fs::path>{"Real.vantorixpreset"});
}

TEST_F(UserPresetLibrary, ListsNothingWithoutAReadableFolder) {
    writeBytes(library / "file", bytesOf(defaults));
    // The empty path is what userPresetDirectory returns when there is no library, so it must give
    // an empty list like a missing folder does.
    EXPECT_TRUE(listedUserPresets({}).empty());
    EXPECT_TRUE(listedUserPresets(library / "missing").empty());
    EXPECT_TRUE(listedUserPresets(library / "file").empty());
}

TEST_F(UserPresetLibrary, ImportTakesTheFirstFreeNumberedName) {
    addPreset("Bright Lead.vantorixpreset", valuesWithTone(0.1));
    addPreset("Bright Lead (2).vantorixpreset", valuesWithTone(0.2));
    // The source file holds 0.3 while the call passes 0.4, and the two files already in the
    // library hold 0.1 and 0.2, so a copied or overwritten file is recognised by its bytes.
    writeBytes(elsewhere / "Bright Lead.vantorixpreset", bytesOf(valuesWithTone(0.3)));

    const auto imported =
        importUserPreset(elsewhere / "Bright Lead.vantorixpreset", library.path(), valuesWithTone(0.4));
    EXPECT_EQ(imported, library / "Bright Lead (3).vantorixpreset");
    EXPECT_EQ(readBytes(imported), bytesOf(valuesWithTone(0.4)));  // written from the values, not copied
    EXPECT_EQ(readBytes(library / "Bright Lead.vantorixpreset"), bytesOf(valuesWithTone(0.1)));
    EXPECT_EQ(readBytes(library / "Bright Lead (2).vantorixpreset"), bytesOf(valuesWithTone(0.2)));
    EXPECT_TRUE(temporaryNamesIn(library.path()).empty());
}

TEST_F(UserPresetLibrary, ImportNamesTheCopyAfterTheSourceWithThePresetExtension) {
    struct Case {
        const char* name;
        fs::path source;
        fs::path want;
    };
    // The four expected names differ, so no row runs into a file from an earlier one and gets a
    // number.
    const Case cases[] = {
        {"a preset file keeps its name", "Warm Bus.vantorixpreset", "Warm Bus.vantorixpreset"},
        {"another extension is replaced", "notes.txt", "notes.vantorixpreset"},
        {"a name without extension gets one", "Plain", "Plain.vantorixpreset"},
        {"the extension in other case becomes the usual one", "Loud.VANTORIXPRESET", "Loud.vantorixpreset"},
    };
    for (const auto& c : cases) {
        writeBytes(elsewhere / c.source, bytesOf(defaults));
        EXPECT_EQ(importUserPreset(elsewhere / c.source, library.path(), defaults), library / c.want)
            << c.name;
        EXPECT_TRUE(fs::is_regular_file(library / c.want)) << c.name;
    }
}

TEST_F(UserPresetLibrary, ImportOfAFileAlreadyInTheLibraryWritesNothing) {
    addPreset("Mine.vantorixpreset", valuesWithTone(0.1));
    const auto before = namesIn(library.path());
    // The second path reaches the same file through ".". Path comparison goes by the text of the
    // elements, so the import must return the plain path and not the spelling it was given.
    for (const fs::path& source :
         {library / "Mine.vantorixpreset", library.path() / "." / "Mine.vantorixpreset"}) {
        // The value passed, 0.9, differs from the 0.1 on disk, so a write to the existing file
        // would show in its bytes.
        EXPECT_EQ(importUserPreset(source, library.path(), valuesWithTone(0.9)),
                  library / "Mine.vantorixpreset")
            << source;
        EXPECT_EQ(readBytes(library / "Mine.vantorixpreset"), bytesOf(valuesWithTone(0.1))) << source;
        EXPECT_EQ(namesIn(library.path()), before) << source;
    }
}

TEST_F(UserPresetLibrary, ImportOfALibraryFileTheBrowserWouldNotListWritesAListedCopy) {
    // "notes.txt" lies in the library but is no library entry: returning it would report success
    // for a preset that never shows up.
    addPreset("notes.txt");
    const auto imported = importUserPreset(library / "notes.txt", library.path(), valuesWithTone(0.6));
    EXPECT_EQ(imported, library / "notes.vantorixpreset");
    EXPECT_EQ(fileNames(listedUserPresets(library.path())), std::vector<fs::path>{"notes.vantorixpreset"});
}

TEST_F(UserPresetLibrary, ImportSkipsAFolderThatTakesTheName) {
    // A folder is no preset and is not listed, yet it occupies the name, so the numbering has to
    // go on to "(2)".
    fs::create_directory(library / "Pad.vantorixpreset");
    writeBytes(elsewhere / "Pad.vantorixpreset", bytesOf(defaults));
    EXPECT_EQ(importUserPreset(elsewhere / "Pad.vantorixpreset", library.path(), defaults),
              library / "Pad (2).vantorixpreset");
}

TEST_F(UserPresetLibrary, ImportFailsWhenAllNinetyNineNamesAreTaken) {
    addPreset("Full.vantorixpreset");
    // The plain name and the numbers 2 to 99 make 1 + 98 = 99 files, which uses up all the names
    // an import may try.
    for (int i = 2; i <= 99; ++i) addPreset("Full (" + std::to_string(i) + ").vantorixpreset");
    const auto before = namesIn(library.path());
    ASSERT_EQ(before.size(), 99u);
    writeBytes(elsewhere / "Full.vantorixpreset", bytesOf(defaults));

    EXPECT_EQ(importUserPreset(elsewhere / "Full.vantorixpreset", library.path(), valuesWithTone(0.3)),
              fs::path{});
    EXPECT_EQ(namesIn(library.path()), before);  // no " (100)", no temporary file
}

TEST_F(UserPresetLibrary, ImportFailsWhenTheLibraryCannotBeWritten) {
    writeBytes(elsewhere / "Lost.vantorixpreset", bytesOf(defaults));
    writeBytes(library / "a file", bytesOf(defaults));
    // A missing library folder is not created by the import, and a plain file in its place is
    // neither replaced nor changed. Both cases report failure through the empty path.
    for (const fs::path& directory : {library / "missing", library / "a file"}) {
        EXPECT_EQ(importUserPreset(elsewhere / "Lost.vantorixpreset", directory, defaults), fs::path{})
            << directory;
        EXPECT_FALSE(fs::exists(library / "missing")) << directory;
        EXPECT_EQ(readBytes(library / "a file"), bytesOf(defaults)) << directory;
    }
}

TEST_F(UserPresetLibrary, ImportTreatsALinkAsATakenNameAndNotAsTheFileItPointsTo) {
    // The link leads to the very file being imported. A check that follows links would take the
    // source for a file already in the library and return the link, which the listing leaves out.
    writeBytes(elsewhere / "Linked.vantorixpreset", bytesOf(valuesWithTone(0.1)));
    if (!linkTo(elsewhere / "Linked.vantorixpreset", library / "Linked.vantorixpreset") ||
        !linkTo(elsewhere / "nowhere", library / "Dangling.vantorixpreset"))
        GTEST_SKIP() << "symbolic links cannot be created here";
    writeBytes(elsewhere / "Dangling.vantorixpreset", bytesOf(defaults));

    // The link is not listed, so the source must get a real copy beside it.
    EXPECT_EQ(importUserPreset(elsewhere / "Linked.vantorixpreset", library.path(), valuesWithTone(0.1)),
              library / "Linked (2).vantorixpreset");
    // A link to nothing still takes its name.
    EXPECT_EQ(importUserPreset(elsewhere / "Dangling.vantorixpreset", library.path(), defaults),
              library / "Dangling (2).vantorixpreset");
    EXPECT_EQ(fileNames(listedUserPresets(library.path())),
              (std::vector<fs::path>{"Dangling (2).vantorixpreset", "Linked (2).vantorixpreset"}));
}

TEST_F(UserPresetLibrary, ImportRefusesASourceWithoutAFileName) {
    // Joining with "" leaves a trailing separator and thus an empty file name, while "." is a name
    // that stands for the folder itself. Neither can name a copy.
    EXPECT_EQ(importUserPreset(library.path() / "", library.path(), defaults), fs::path{});
    EXPECT_EQ(importUserPreset(library.path() / ".", library.path(), defaults), fs::path{});
    EXPECT_TRUE(namesIn(library.path()).empty());
}

}  // namespace
}  // namespace saturate
