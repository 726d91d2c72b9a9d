// The preset browser: it opens on the loaded preset, turns tabs and pages, moves its cursor, and
// applies a chosen preset or runs a chosen action (undo, redo, import, save), with a note that says
// what became of it. The user presets are the library's files, listed anew when the browser shows
// them; the files themselves are user_preset_files.h's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "draw/geometry.h"
#include "editor/input_context.h"
#include "editor/value_entry.h"

namespace saturate {

// The preset browser's buttons above its rows, and the actions in the rows below its presets (in
// row order).
enum class BrowserButton { factoryTab, userTab, previousPage, nextPage };
enum class BrowserAction { undo, redo, import, save };
inline constexpr int browserActions = 4;

// What lies under a point of the open browser: one of its buttons, a row (a preset's or an
// action's, as presetRowRect numbers them), or nothing.
struct BrowserPlace {
    std::optional<BrowserButton> button;
    std::optional<int> row;
    bool empty() const noexcept { return !button && !row; }
};

class Browser : InputContext {
public:
    Browser(const InputContext& context, ValueEntry& valueEntry) noexcept
        : InputContext(context), entry(valueEntry) {}

    void togglePresets() noexcept;
    BrowserPlace presetAt(int x, int y) const noexcept;
    // Rows of the shown page: its presets, then the actions.
    int presetRows() const noexcept;
    // A row of the shown page chosen: its preset applied or its action run, and the browser closed;
    // a row past the last does nothing.
    void choosePreset(int row) noexcept;
    // A button of the browser pressed: a tab or a page turned.
    void pressBrowser(BrowserButton button) noexcept;
    void setPresetNote(std::u16string_view text) noexcept;
    void scanUserPresets() noexcept;
    // The file dialog's choice: saves the current values to `file` (save) or loads and applies it
    // (import), adds the preset to the library `directory` (none when empty) and reports the outcome
    // as a note. On success the browser's User page lists the library anew.
    void userPresetChosen(bool save, const std::filesystem::path& file,
                          const std::filesystem::path& directory) noexcept;

private:
    // The browser's cursor on the shown page: the loaded preset's row when that page lists it, else
    // no row, until the keys or the pointer choose one.
    void placeCursor() noexcept;
    // Title and note after a preset was applied, from what the host accepted of it.
    void presetApplied(const ParamSet& values, std::u16string_view title,
                       std::u16string_view loaded) noexcept;

    ValueEntry& entry;
};

// Rows of the browser: the rectangle of row i of a page with n presets (the presets, then the
// actions), and of its buttons.
motion::ui::RectF presetRowRect(int row, int presets) noexcept;
motion::ui::RectF browserButtonRect(BrowserButton button) noexcept;
// The action of a row on a page with `presets` presets; none for a preset's row or past the last.
std::optional<BrowserAction> rowAction(int row, int presets) noexcept;
int userPageCount(std::size_t files) noexcept;
int presetsOnPage(const EditorState& state) noexcept;

// A preset file's name as a browser row shows it (limit 30; user preset titles were once cut to 26):
// its stem, cut to `limit` characters with an ellipsis, never splitting a surrogate pair.
std::u16string displayPresetName(const std::filesystem::path& path, std::size_t limit);

}  // namespace saturate
