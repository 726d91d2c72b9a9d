// Saving goes through a temporary file that is moved into place: every failing save must leave the
// target as it was and no temporary file behind.
#include "presets/user_preset_file.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace saturate {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::namesIn;
using test::readBytes;
using test::temporaryNamesIn;
using test::writeBytes;

// Only Drive varies, so the bytes on disk tell which save they came from.
ParamSet valuesWithDrive(double level) { return test::withValue(drive, level); }

class UserPresetSave : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(UserPresetSave, WithoutReplaceTheSecondSaveFailsAndTheFirstFileStays) {
    const auto file = folder / "Twice.vantorixpreset";
    ASSERT_TRUE(saveUserPreset(file, valuesWithDrive(0.25), false));
    // The second save carries another Drive value, so the bytes checked below would reveal an
    // overwrite even if the call reported failure.
    EXPECT_FALSE(saveUserPreset(file, valuesWithDrive(0.75), false));

    EXPECT_EQ(readBytes(file), bytesOf(valuesWithDrive(0.25)));
    // Comparing the complete list of names also catches leftovers that do not look like a
    // temporary file.
    EXPECT_EQ(namesIn(folder.path()), std::vector<fs::path>{"Twice.vantorixpreset"});
    EXPECT_TRUE(temporaryNamesIn(folder.path()).empty());
}

TEST_F(UserPresetSave, WithReplaceTheWholeFileIsReplaced) {
    const auto file = folder / "Replaced.vantorixpreset";
    writeBytes(file, std::vector<std::uint8_t>(200, 0x55));  // longer than a preset: nothing may remain
    ASSERT_TRUE(saveUserPreset(file, valuesWithDrive(0.5), true));

    EXPECT_EQ(readBytes(file), bytesOf(valuesWithDrive(0.5)));
    EXPECT_EQ(namesIn(folder.path()), std::vector<fs::path>{"Replaced.vantorixpreset"});
}

// Targets that no save may write, with or without replace; what is there must survive.
TEST_F(UserPresetSave, FailsCleanlyWhereNoFileCanBeWritten) {
    fs::create_directory(folder / "Empty folder.vantorixpreset");
    fs::create_directory(folder / "Full folder.vantorixpreset");
    writeBytes(folder / "Full folder.vantorixpreset" / "inside", bytesOf(defaults));
    writeBytes(folder / "plain file", bytesOf(defaults));
    // Taken after the setup, so a later difference can only come from a save.
    const auto before = namesIn(folder.path());

    struct Case {
        const char* name;
        fs::path target;
    };
    // The empty and the full folder are separate rows because fs::remove deletes an empty folder
    // but fails on one with contents; clearing the target before the move would destroy only the
    // first. The last target ends in a separator and has no file name.
    const Case cases[] = {
        {"an empty folder at the target", folder / "Empty folder.vantorixpreset"},
        {"a folder with a file in it at the target", folder / "Full folder.vantorixpreset"},
        {"a missing folder on the way", folder / "missing" / "x.vantorixpreset"},
        {"a file where a folder is expected", folder / "plain file" / "x.vantorixpreset"},
        {"a path that names a folder, not a file", folder.path() / ""},
    };
    for (const auto& c : cases) {
        // Permission to replace covers files only, so both settings must fail here in the same
        // way.
        for (const bool replace : {false, true}) {
            const std::string label = std::string(c.name) + (replace ? ", replace" : ", no replace");
            EXPECT_FALSE(saveUserPreset(c.target, valuesWithDrive(0.9), replace)) << label;
            // All cases share one folder tree, so it has to be intact after each attempt for the
            // next one to mean anything. This line also finds temporary files left at the top
            // level.
            EXPECT_EQ(namesIn(folder.path()), before) << label;
            EXPECT_TRUE(fs::is_directory(folder / "Empty folder.vantorixpreset")) << label;
            // A temporary file is easily left beside or inside the target, so the contents of this
            // folder are compared too.
            EXPECT_EQ(namesIn(folder / "Full folder.vantorixpreset"), std::vector<fs::path>{"inside"})
                << label;
            EXPECT_EQ(readBytes(folder / "plain file"), bytesOf(defaults)) << label;
        }
    }
}

}  // namespace
}  // namespace saturate
