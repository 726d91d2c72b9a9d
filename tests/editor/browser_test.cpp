// The preset browser as a user meets it: opened, paged and closed through input over a user preset
// library on disk, with a real controller whose preset came in one way or another (the browser, an
// import, a host's saved state, the title an older version saved). The browser opens on the loaded
// preset's page with its row lit and marked; a page nothing was loaded from lights no row until the
// keys or the pointer choose one. The frame painted from that state is read to see the same.
#include "editor/input.h"
#include "editor/layout.h"
#include "presets/factory_presets.h"
#include "presets/user_preset_file.h"
#include "tests/editor/editor_support.h"
#include "tests/host/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace saturate::test {
namespace {

namespace fs = std::filesystem;
using namespace motion::ui;

constexpr std::uint64_t now = 1000000;
constexpr Argb loadedMark = 0xFF6AD5C6;

// Sorted after twenty others, so it is the third row of the second User page.
const std::u16string longName = u"Snare Crunch \u2014 Very Long Name";
// What the title of a user preset was before: its name cut to 25 characters and "…".
const std::u16string cutTitle = u"Snare Crunch \u2014 Very Long \u2026";

class Browser : public ::testing::Test {
protected:
    Browser() {
        for (int i = 1; i <= 20; ++i)
            save(library, u"Bass " + std::u16string(i < 10 ? u"0" : u"") + number(i));
        save(library, longName);
        fs::create_directories(folder.root / "elsewhere");
    }

    static std::u16string number(int n) {
        const std::string digits = std::to_string(n);
        return {digits.begin(), digits.end()};
    }
    static fs::path save(const fs::path& directory, const std::u16string& name) {
        const fs::path file = directory / fs::path(name + u".vantorixpreset");
        EXPECT_TRUE(saveUserPreset(file, defaults, true));
        return file;
    }

    void reopen() {
        if (state.presetsOpen) input.togglePresets();
        input.togglePresets();
        ASSERT_TRUE(state.presetsOpen);
    }
    void close() {
        if (state.presetsOpen) input.togglePresets();
    }
    // A user row chosen with the pointer, on whatever page shows it.
    void chooseUser(const std::u16string& name) {
        reopen();
        input.pressBrowser(BrowserButton::userTab);
        const auto at = std::find(state.userFiles.begin(), state.userFiles.end(),
                                  library / fs::path(name + u".vantorixpreset"));
        ASSERT_NE(at, state.userFiles.end());
        const int index = static_cast<int>(at - state.userFiles.begin());
        for (int page = 0; page < index / 18; ++page) input.pressBrowser(BrowserButton::nextPage);
        input.choosePreset(index % 18);
        ASSERT_FALSE(state.presetsOpen);
        ASSERT_EQ(state.note, u"User preset loaded");
    }
    // What a host hands a new instance: the state another instance saved with this title.
    void restoreHostState(const std::u16string& title) {
        OwnedController saved;
        saved->setPresetTitle(title);
        restoreHostState(*saved);
    }
    void restoreHostState(Controller& from) {
        const auto written = testhost::MemoryStream::create();
        ASSERT_EQ(from.getState(written.get()), vst::kResultOk);
        const auto read = testhost::MemoryStream::create(written->bytes());
        ASSERT_EQ(controller->setState(read.get()), vst::kResultOk);
    }

    // The rows of the shown page that the painted frame lights (as the cursor) and marks as loaded.
    struct PaintedRows {
        std::vector<int> lit, marked;
    };
    PaintedRows painted() {
        const Recording g = paint(state, *controller, now);
        const int presets = presetsOnPage(state);
        PaintedRows rows;
        for (int row = 0; row < presets + 4; ++row) {
            const RectF r = presetRowRect(row, presets);
            const RectF border{r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1};
            const RectF bar{r.x + 3, r.y + 6, 3, r.height - 12};
            for (const Record& record : g->calls())
                if (const auto* s = std::get_if<recorded::Stroke>(&record.call);
                    s && s->pen.colour == palette::activeBorder && !s->path.ops().empty())
                    if (const auto* rect = std::get_if<path_op::Rectangle>(&s->path.ops()[0]);
                        rect && rect->rect == border)
                        rows.lit.push_back(row);
            for (const RectangleFill& f : rectangleFills(g))
                if (f.colour == loadedMark && f.rect == bar) rows.marked.push_back(row);
        }
        return rows;
    }

    TemporaryUserLibrary folder;
    const fs::path& library = folder.library;
    OwnedController controller;
    EditorState state;
    QuietHost host;
    Input input{state, *controller, host};
};

// However the long-named preset came in, the browser finds it by its file's whole name, which is
// the title the host saves: it opens on the second User page with the preset's row lit and marked.
// The title an older version saved, cut to 25 characters and "…", still finds it while no other
// file's name starts alike.
TEST_F(Browser, OpensOnTheLoadedUserPresetsPageWithItsRowMarkedHoweverItWasLoaded) {
    struct Case {
        const char* how;
        std::function<void()> load;
        std::u16string title;
        int row;  // on the second User page
    };
    const Case cases[] = {
        {"chosen in the browser", [&] { chooseUser(longName); }, longName, 2},
        {"a host's saved state", [&] { restoreHostState(longName); }, longName, 2},
        {"an older version's saved state, the title cut", [&] { restoreHostState(cutTitle); }, cutTitle, 2},
        {"a project saved after choosing it, opened again",
         [&] {
             chooseUser(longName);
             OwnedController saved;
             saved->setPresetTitle(controller->title());
             restoreHostState(*saved);
         },
         longName, 2},
        {"imported from another folder, its name sharing the first 25 characters",
         [&] {
             const fs::path file = save(folder.root / "elsewhere", u"Snare Crunch \u2014 Very Long Tail");
             input.userPresetChosen(false, file, library);
             ASSERT_EQ(state.note, u"Added to User presets");
         },
         u"Snare Crunch \u2014 Very Long Tail", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        close();
        controller->setPresetTitle(u"Presets");
        state.userPage = false;
        state.userPageIndex = 0;
        c.load();
        EXPECT_EQ(controller->title(), c.title);
        reopen();
        EXPECT_TRUE(state.userPage);
        EXPECT_EQ(state.userPageIndex, 1);
        EXPECT_EQ(state.presetRow, c.row);
        const PaintedRows rows = painted();
        EXPECT_EQ(rows.lit, std::vector<int>{c.row});
        EXPECT_EQ(rows.marked, std::vector<int>{c.row});
        fs::remove(library / u"Snare Crunch \u2014 Very Long Tail.vantorixpreset");
    }
}

// Two files whose names share their first 25 characters: the one chosen is the one marked, also
// after the project is saved and opened again; a title cut by an older version names neither.
TEST_F(Browser, OfTwoNamesAlikeInTheirFirst25CharactersTheChosenOneIsMarked) {
    const std::u16string sibling = u"Snare Crunch \u2014 Very Long Take";
    save(library, sibling);
    chooseUser(sibling);
    reopen();
    EXPECT_EQ(state.userPageIndex, 1);
    EXPECT_EQ(state.presetRow, 3);
    EXPECT_EQ(painted().marked, std::vector<int>{3});

    OwnedController saved;
    saved->setPresetTitle(controller->title());
    restoreHostState(*saved);
    reopen();
    EXPECT_EQ(state.presetRow, 3) << "opened again from the host's state";
    EXPECT_EQ(painted().marked, std::vector<int>{3});

    restoreHostState(cutTitle);
    state.userPage = false;
    reopen();
    EXPECT_FALSE(state.userPage) << "the cut title names two files: the browser opens where it was";
    EXPECT_EQ(state.presetRow, -1);
    EXPECT_TRUE(painted().marked.empty());
}

// "Presets" is the title of no preset, even where a user file has that name.
TEST_F(Browser, AUserFileNamedPresetsIsNotTakenForLoaded) {
    save(library, u"Presets");
    state.userPage = true;
    reopen();
    EXPECT_EQ(state.presetRow, -1);
    EXPECT_TRUE(painted().marked.empty());
}

// No row is lit on a page nothing was loaded from, whichever way the page came up: opening, the
// tabs (pointer or keys), the page arrows or the wheel; the Undo row of an empty User page
// included, where Enter would otherwise undo an edit. A page the loaded preset is on lights its row.
TEST_F(Browser, APageNothingWasLoadedFromLightsNoRow) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool userPage;
        int pageIndex;
        int row;
    };
    const auto key = [&](int code) { return [&, code] { input.key(code, false); }; };
    const auto press = [&](BrowserButton button) {
        return [&, button] {
            const RectF r = browserButtonRect(button);
            input.press(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2), false);
        };
    };
    const auto wheel = [&](double notches) { return [&, notches] { input.windowWheel(400, 200, notches); }; };
    const auto opened = [&] { reopen(); };

    // The steps in order, with the preset of this title loaded beforehand.
    const auto walk = [&](const char* loaded, std::u16string_view title, std::initializer_list<Step> steps) {
        SCOPED_TRACE(loaded);
        close();
        controller->setPresetTitle(std::u16string(title));
        for (const Step& s : steps) {
            s.act();
            SCOPED_TRACE(s.what);
            EXPECT_EQ(state.userPage, s.userPage);
            EXPECT_EQ(state.userPageIndex, s.pageIndex);
            EXPECT_EQ(state.presetRow, s.row);
            EXPECT_EQ(painted().lit, s.row < 0 ? std::vector<int>{} : std::vector<int>{s.row});
        }
    };
    walk("nothing loaded", u"Presets",
         {
             {"opened on the Factory page", opened, false, 0, -1},
             {"the User tab clicked", press(BrowserButton::userTab), true, 0, -1},
             {"the next page", press(BrowserButton::nextPage), true, 1, -1},
             {"the wheel back a page", wheel(1), true, 0, -1},
             {"Left: the Factory tab", key(vk::left), false, 0, -1},
             {"Right: the User tab", key(vk::right), true, 0, -1},
             {"opened again on the User page", opened, true, 0, -1},
         });
    walk("a factory preset loaded", factoryPresets[13].name,
         {
             {"opened on its page", opened, false, 0, 13},
             {"the User tab", key(vk::right), true, 0, -1},
             {"the next page", key(vk::pageDown), true, 1, -1},
             {"the Factory tab", press(BrowserButton::factoryTab), false, 0, 13},
         });
    walk("a user preset of the second page loaded", longName,
         {
             {"opened on its page", opened, true, 1, 2},
             {"the previous page", key(vk::pageUp), true, 0, -1},
             {"the wheel on to the next page", wheel(-1), true, 1, 2},
             {"Up from the loaded row", key(vk::up), true, 1, 1},
         });
}

TEST_F(Browser, AnEmptyUserPageLightsNotItsUndoRow) {
    for (const fs::directory_entry& e : fs::directory_iterator(library)) fs::remove(e.path());
    ASSERT_TRUE(controller->start(drive));
    controller->edit(drive, 0.9);
    controller->end(drive);
    ASSERT_TRUE(controller->canApplyHistory(false)) << "an edit to undo: the Undo row could be lit";
    reopen();
    input.pressBrowser(BrowserButton::userTab);
    EXPECT_TRUE(state.userFiles.empty());
    EXPECT_EQ(state.presetRow, -1);
    EXPECT_TRUE(painted().lit.empty());
    input.key(vk::enter, false);
    EXPECT_TRUE(state.presetsOpen) << "Enter with no row lit chooses nothing";
    EXPECT_DOUBLE_EQ(controller->currentValues()[drive], 0.9) << "and undoes nothing";
}

}  // namespace
}  // namespace saturate::test
