/*
 * Turns presses in the preset browser into model edits, host requests and short notes. A point is
 * hit-tested into a button or a row number, and that number selects a preset of the shown page or
 * one of the actions numbered right after its presets. Tab, page, cursor row and file list live in
 * the shared editor state, so row numbers have meaning only together with the page they were
 * computed for. The file list has to be scanned before a page count, a page index or the loaded
 * preset's place is derived from it.
 */
#include "editor/browser.h"

#include <algorithm>
#include <optional>

#include "editor/layout.h"
#include "editor/loaded_preset.h"
#include "editor/user_preset_files.h"
#include "params/title_block.h"
#include "presets/factory_presets.h"

namespace saturate {

namespace {

// Matches the grid in presetRowRect, two columns of nine rows. A factory page counts as full, so
// its rows 0 to 17 index factoryPresets directly.
constexpr int pageSize = 18;
constexpr int noPresetRow = -1;

}  // namespace

// The file name without its extension, cut to `limit` characters with an ellipsis.
std::u16string displayPresetName(const std::filesystem::path& path, std::size_t limit) {
    std::u16string name = path.stem().u16string();
    if (name.size() <= limit) return name;
    // Leaves no room for part of the name, and keeps limit - 1 from wrapping around when limit is
    // 0.
    if (limit <= 1) return u"\u2026";
    std::size_t keep = limit - 1;
    // A cut right after a high surrogate would leave half a character, so that unit goes too: with
    // limit 30 and a high surrogate at index 28, 28 units and the ellipsis remain.
    if (keep > 0 && name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    name.resize(keep);
    return name + u"\u2026";
}

int userPageCount(std::size_t files) noexcept {
    // Rounds up: 18 files make 1 page, 19 make 2. An empty library still has one page, which keeps
    // the last page index used as a clamp bound from becoming -1.
    return files <= pageSize ? 1 : static_cast<int>((files + pageSize - 1) / pageSize);
}

int presetsOnPage(const EditorState& state) noexcept {
    if (!state.userPage) return pageSize;
    // Signed, because a page index beyond the list gives a negative rest: 40 files leave 4 on page
    // 2 and -14 on page 3, which clamps to 0.
    const long left = static_cast<long>(state.userFiles.size()) - long{pageSize} * state.userPageIndex;
    return static_cast<int>(std::clamp<long>(left, 0, pageSize));
}

motion::ui::RectF presetRowRect(int row, int presets) noexcept {
    // Fills the left column first: row 10 is the second row of the right column, at x 409.5 and y
    // 100.
    if (row < presets)
        return {184.0f + 225.5f * static_cast<float>(row / 9), 73.0f + 27.0f * static_cast<float>(row % 9),
                225.5f, 27};
    // Actions keep their place on screen however few presets the page has; just their row numbers
    // shift. They start at y 316, where nine preset rows of 27 from y 73 end.
    const int action = row - presets;
    if (action < 2) return {184.0f + 225.5f * static_cast<float>(action), 316, 225.5f, 28};
    return {184.0f + 225.5f * static_cast<float>(action - 2), 344, 225.5f, 43};
}

motion::ui::RectF browserButtonRect(BrowserButton button) noexcept {
    switch (button) {
    case BrowserButton::factoryTab:
        return {184, 47, 110, 26};
    case BrowserButton::userTab:
        return {294, 47, 110, 26};
    case BrowserButton::previousPage:
        return {509, 47, 32, 26};
    case BrowserButton::nextPage:
        return {603, 47, 32, 26};
    }
    return {};
}

std::optional<BrowserAction> rowAction(int row, int presets) noexcept {
    if (row < presets || row >= presets + browserActions) return std::nullopt;
    // Relies on BrowserAction being declared in row order: on a page with 4 presets, row 4 is undo
    // and row 7 is save.
    return static_cast<BrowserAction>(row - presets);
}

int Browser::presetRows() const noexcept { return presetsOnPage(state) + browserActions; }

// The page buttons are there only on the User page.
BrowserPlace Browser::presetAt(int x, int y) const noexcept {
    using enum BrowserButton;
    for (const BrowserButton button : {factoryTab, userTab, previousPage, nextPage}) {
        if (!state.userPage && (button == previousPage || button == nextPage)) continue;
        if (has(browserButtonRect(button), x, y)) return {button, std::nullopt};
    }
    const int presets = presetsOnPage(state);
    for (int row = 0; row < presets + browserActions; ++row)
        if (has(presetRowRect(row, presets), x, y)) return {std::nullopt, row};
    return {};
}

void Browser::scanUserPresets() noexcept {
    state.userFiles = userPresetLibraryFiles();
    // The library may have shrunk since the last scan, so the index is pulled back to a page that
    // exists.
    state.userPageIndex = std::clamp(state.userPageIndex, 0, userPageCount(state.userFiles.size()) - 1);
}

void Browser::setPresetNote(std::u16string_view text) noexcept {
    // Copying the text can throw, which would end the program in a noexcept function; the note is
    // then left blank.
    try {
        state.note = text;
    } catch (...) { state.note.clear(); }
    state.noteTime = host.now();
    invalidate();
}

// The browser opens on the page of the loaded preset with the cursor on its row; with no preset
// loaded it opens where it was last, with no row lit, so nothing looks loaded that is not.
void Browser::togglePresets() noexcept {
    if (state.dragParam) endDrag();
    host.releasePointer();
    if (state.menuParam) entry.closeMenu();
    clearHelp();
    state.focus = presetsButton;
    state.presetsOpen = !state.presetsOpen;
    if (state.presetsOpen) {
        // Comes before the lookup, which searches this list for the loaded title.
        scanUserPresets();
        if (const std::optional<PresetPlace> loaded = loadedPresetPlace(model.title(), state.userFiles)) {
            state.userPage = loaded->userPage;
            state.userPageIndex = loaded->pageIndex;
        }
        placeCursor();
    } else {
        state.presetRow = noPresetRow;
        followPointer();
    }
    invalidate();
}

void Browser::placeCursor() noexcept {
    state.presetRow = noPresetRow;
    const std::optional<PresetPlace> loaded = loadedPresetPlace(model.title(), state.userFiles);
    // The page index counts only on the User tab, since the factory presets have a single page.
    if (loaded && loaded->userPage == state.userPage &&
        (!state.userPage || loaded->pageIndex == state.userPageIndex) && loaded->row < presetsOnPage(state))
        state.presetRow = loaded->row;
}

// Applies the preset with its title (the session's rule: the title names a preset only when its
// values are all in place) and says what became of it.
void Browser::presetApplied(const ParamSet& values, std::u16string_view title,
                            std::u16string_view loaded) noexcept {
    const PresetOutcome outcome = model.applyNamedPreset(values, title);
    if (outcome.complete()) {
        setPresetNote(loaded);
    } else if (outcome.nothingApplied()) {
        setPresetNote(u"Not loaded: host refused; try again");
    } else {
        setPresetNote(u"Partly loaded: host refused some; try again");
    }
}

void Browser::pressBrowser(BrowserButton button) noexcept {
    switch (button) {
    case BrowserButton::factoryTab:
    case BrowserButton::userTab:
        // Either tab starts at its first page, so pressing User while it is shown also rescans and
        // returns to page 0.
        state.userPageIndex = 0;
        state.userPage = button == BrowserButton::userTab;
        if (state.userPage) scanUserPresets();
        break;
    case BrowserButton::previousPage:
    case BrowserButton::nextPage: {
        const int last = userPageCount(state.userFiles.size()) - 1;
        const int turn = button == BrowserButton::nextPage ? 1 : -1;
        state.userPageIndex = std::clamp(state.userPageIndex + turn, 0, last);
        break;
    }
    }
    placeCursor();
    invalidate();
}

void Browser::choosePreset(int row) noexcept {
    const int presets = presetsOnPage(state);
    // Checked before the browser closes, so a row out of range leaves it open.
    if (row < 0 || row >= presets + browserActions) return;
    state.presetsOpen = false;
    followPointer();
    if (const std::optional<BrowserAction> action = rowAction(row, presets)) {
        switch (*action) {
        case BrowserAction::undo:
        case BrowserAction::redo: {
            const bool redo = *action == BrowserAction::redo;
            if (model.applyHistory(redo)) {
                // The restored values need not be those of the titled preset, so the title is
                // dropped.
                model.setPresetTitle(std::u16string(noPresetTitle));
                setPresetNote(redo ? u"Edit redone" : u"Edit undone");
            } else {
                setPresetNote(u"No safe edit to restore");
            }
            break;
        }
        case BrowserAction::import:
        case BrowserAction::save:
            // Sets no note; userPresetChosen reports the outcome once a file is chosen.
            host.userPreset(*action == BrowserAction::save);
            break;
        }
    } else if (!state.userPage) {
        const FactoryPreset& preset = factoryPresets[static_cast<std::size_t>(row)];
        presetApplied(preset.values, preset.name, u"Factory preset loaded");
    } else {
        // Row 3 of page 1 is file 21. A row without a file and a file that cannot be read end in
        // the same note.
        const std::size_t index = static_cast<std::size_t>(pageSize * state.userPageIndex + row);
        const std::optional<ReadPreset> read =
            index < state.userFiles.size() ? readUserPreset(state.userFiles[index], model.currentValues())
                                           : std::nullopt;
        if (read)
            presetApplied(read->values, read->title, u"User preset loaded");
        else
            setPresetNote(u"Preset unavailable or invalid");
    }
    invalidate();
}

// A failed load leaves the values and the title as they were; the library copy, when there is one,
// names the preset.
void Browser::userPresetChosen(bool save, const std::filesystem::path& file,
                               const std::filesystem::path& directory) noexcept {
    const UserPresetFileOutcome outcome = save ? saveUserPresetFile(file, directory, model.currentValues())
                                               : importUserPresetFile(file, directory, model.currentValues());
    if (!outcome.done) return setPresetNote(outcome.note);
    // A save wrote the values already in place, so just the title changes; an import still has to
    // get its values past the host.
    if (save) {
        try {
            model.setPresetTitle(outcome.preset.title);
        } catch (...) { return setPresetNote(u"Could not save user preset"); }
        setPresetNote(outcome.note);
    } else {
        presetApplied(outcome.preset.values, outcome.preset.title, outcome.note);
    }
    // Also reached when the host refused an import's values, since the file step itself succeeded.
    state.userPage = true;
    state.userPageIndex = 0;
    scanUserPresets();
}

}  // namespace saturate
