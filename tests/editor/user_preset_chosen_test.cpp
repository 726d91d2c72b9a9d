// What happens after the preset file dialog has answered: the save or import of the chosen file,
// its copy in the user preset library, the title and the note, through a real controller. The
// library lives in a temporary folder named by LOCALAPPDATA, which every platform asks first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/input.h"
#include "presets/user_preset_file.h"
#include "presets/user_preset_library.h"
#include "tests/editor/editor_support.h"
#include "tests/host/component_handler.h"

namespace saturate::test {
namespace {

namespace fs = std::filesystem;

class UserPresetChosenTest : public ::testing::Test {
protected:
    UserPresetChosenTest() { fs::create_directories(root / "elsewhere"); }

    double value(Param param) const { return controller->currentValues()[static_cast<std::size_t>(param)]; }
    std::vector<fs::path> libraryFiles() const {
        std::vector<fs::path> names;
        for (const fs::directory_entry& e : fs::directory_iterator(library))
            names.push_back(e.path().filename());
        return names;
    }

    TemporaryUserLibrary folder;
    const fs::path& root = folder.root;
    const fs::path& library = folder.library;
    OwnedController controller;
    EditorState state;
    QuietHost host;
    Input input{state, *controller, host};
};

TEST_F(UserPresetChosenTest, SaveWritesTheChosenFileAndItsLibraryCopyAndNamesBoth) {
    ASSERT_EQ(library, root / "DUNVESK" / "VANTORIX" / "Presets");
    setValues(*controller, {{drive, 0.7}});
    const fs::path chosen = root / "elsewhere" / "Bright Lead.vantorixpreset";
    input.userPresetChosen(true, chosen, library);

    EXPECT_EQ(fs::file_size(chosen), userPresetFileSize);
    EXPECT_EQ(libraryFiles(), std::vector<fs::path>{"Bright Lead.vantorixpreset"});
    ParamSet stored{};
    ASSERT_TRUE(loadUserPreset(library / "Bright Lead.vantorixpreset", stored));
    EXPECT_NEAR(stored[drive], 0.7, 1e-6);
    EXPECT_EQ(controller->title(), u"Bright Lead");
    EXPECT_EQ(state.note, u"Saved to User presets");
    EXPECT_TRUE(state.userPage);
    EXPECT_EQ(state.userFiles.size(), 1u) << "the User page lists the library anew";
}

// Saving into the library itself adds nothing twice; no library, or a folder that cannot be
// written, each has its own note.
TEST_F(UserPresetChosenTest, SaveReportsWhereThePresetWentOrThatItFailed) {
    struct Case {
        const char* what;
        fs::path file;
        bool withLibrary;
        std::u16string note;
        std::size_t libraryCount;
    };
    const Case cases[] = {
        {"saved into the library", library / "Own.vantorixpreset", true, u"Saved to User presets", 1},
        {"no library", root / "elsewhere" / "Loose.vantorixpreset", false, u"Saved to file only", 0},
        {"missing folder", root / "missing" / "x.vantorixpreset", true, u"Could not save user preset", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& f : libraryFiles()) fs::remove(library / f);
        state = EditorState{};
        input.userPresetChosen(true, c.file, c.withLibrary ? library : fs::path{});
        EXPECT_EQ(state.note, c.note);
        EXPECT_EQ(libraryFiles().size(), c.libraryCount);
        EXPECT_EQ(state.userPage, c.note != u"Could not save user preset");
    }
    EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(UserPresetChosenTest, ImportOfABrokenFileChangesNothing) {
    const fs::path broken = root / "elsewhere" / "Broken.vantorixpreset";
    std::ofstream(broken, std::ios::binary) << "VSPSET04 and then not enough bytes";
    setValues(*controller, {{drive, 0.3}});
    const ParamSet before = controller->currentValues();
    input.userPresetChosen(false, broken, library);

    EXPECT_EQ(state.note, u"Not a valid VANTORIX preset");
    EXPECT_EQ(controller->currentValues(), before);
    EXPECT_EQ(controller->title(), u"Presets");
    EXPECT_TRUE(libraryFiles().empty());
    EXPECT_FALSE(state.userPage);
}

// The values of the file are applied, but never its Bypass: a preset does not switch the plug-in off.
TEST_F(UserPresetChosenTest, ImportAppliesTheValuesAndAddsTheFileToTheLibrary) {
    ParamSet file = controller->currentValues();
    file[drive] = 0.9;
    file[tone] = 0.25;
    file[bypass] = 1.0;
    const fs::path chosen = root / "elsewhere" / "Dark Edge.vantorixpreset";
    ASSERT_TRUE(saveUserPreset(chosen, file, false));

    struct Case {
        bool withLibrary;
        std::u16string note;
    };
    for (const Case& c :
         {Case{true, u"Added to User presets"}, Case{false, u"Loaded, but could not add to User"}}) {
        setValues(*controller, {{drive, 0.1}, {tone, 0.5}});
        input.userPresetChosen(false, chosen, c.withLibrary ? library : fs::path{});
        EXPECT_EQ(state.note, c.note);
        EXPECT_NEAR(value(drive), 0.9, 1e-6);
        EXPECT_NEAR(value(tone), 0.25, 1e-6);
        EXPECT_EQ(value(bypass), 0.0);
        EXPECT_EQ(controller->title(), u"Dark Edge");
    }
    EXPECT_EQ(libraryFiles(), std::vector<fs::path>{"Dark Edge.vantorixpreset"});
}

// A host that refuses gestures: a user preset, chosen from the User page or imported, is called
// loaded only when all of it is in place. An imported file still joins the library.
TEST_F(UserPresetChosenTest, APresetTheHostRefusesIsNotCalledLoaded) {
    using Call = testhost::ComponentHandler::Call;
    const vst::IPtr<testhost::ComponentHandler> handler = testhost::ComponentHandler::create();
    ASSERT_EQ(controller->setComponentHandler(handler.get()), vst::kResultOk);
    ParamSet file = controller->currentValues();
    file[drive] = 0.9;
    file[tone] = 0.25;
    const fs::path chosen = root / "elsewhere" / "Dark Edge.vantorixpreset";
    ASSERT_TRUE(saveUserPreset(chosen, file, false));

    struct Case {
        const char* what;
        vst::ParamID refused;
        bool fromPage;
        std::u16string title, note;
        double tone;
    };
    const vst::ParamID all = testhost::ComponentHandler::anyParam, toneId = paramId(tone);
    const Case cases[] = {
        {"import, every gesture refused", all, false, u"Before", u"Not loaded: host refused; try again", 0.5},
        {"import, Tone refused", toneId, false, u"Presets", u"Partly loaded: host refused some; try again",
         0.5},
        {"User page, every gesture refused", all, true, u"Before", u"Not loaded: host refused; try again",
         0.5},
        {"User page, Tone refused", toneId, true, u"Presets", u"Partly loaded: host refused some; try again",
         0.5},
        {"User page, all accepted", 0, true, u"Dark Edge", u"User preset loaded", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setValues(*controller, {{drive, 0.1}, {tone, 0.5}});
        controller->setPresetTitle(u"Before");
        handler->allow();
        if (c.refused != 0) handler->refuse(Call::begin, c.refused);
        if (c.fromPage) {
            state.presetsOpen = true;
            state.userPage = true;
            state.userPageIndex = 0;
            state.userFiles = {library / "Dark Edge.vantorixpreset"};
            input.choosePreset(0);
        } else {
            // Only the first import adds the file to the library; a second would add a copy.
            input.userPresetChosen(false, chosen, c.refused == all ? library : fs::path{});
        }
        EXPECT_EQ(state.note, c.note);
        EXPECT_EQ(controller->title(), c.title);
        EXPECT_NEAR(value(drive), c.refused == all ? 0.1 : 0.9, 1e-6);
        EXPECT_NEAR(value(tone), c.tone, 1e-6);
    }
    EXPECT_EQ(libraryFiles(), std::vector<fs::path>{"Dark Edge.vantorixpreset"});
    controller->setComponentHandler(nullptr);
}

}  // namespace
}  // namespace saturate::test
