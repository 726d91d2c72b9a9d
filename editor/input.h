// Pointer, wheel and keys turned into control actions and parameter edits. Every parameter change
// is one gesture on the model (start, edit, end); positions are base units of the design.
// Portable: the window is reached only through InputHost, so every rule runs without one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/editor_model.h"
#include "editor/editor_state.h"
#include "editor/host_key.h"

namespace saturate {

// Windows virtual-key codes: the key language of `key`, whatever window system the keys came from.
namespace vk {
inline constexpr int back = 0x08, tab = 0x09, enter = 0x0D, escape = 0x1B, space = 0x20;
inline constexpr int pageUp = 0x21, pageDown = 0x22, end = 0x23, home = 0x24;
inline constexpr int left = 0x25, up = 0x26, right = 0x27, down = 0x28, del = 0x2E, apps = 0x5D;
}  // namespace vk

// The control characters a key can type, as typeValue and hostKey take them.
namespace typed {
inline constexpr char16_t backspace = 0x08, tab = 0x09, enter = 0x0D, escape = 0x1B;
}  // namespace typed

// The virtual key of a named key; 0 for Key::other.
int virtualKey(platform::Key key) noexcept;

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

// What input needs of the editor around it.
class InputHost {
public:
    virtual std::uint64_t now() const = 0;
    virtual bool windowOpen() const = 0;
    virtual void invalidate() = 0;
    virtual void releasePointer() = 0;
    virtual void focusWindow() = 0;
    // A press at base point (x, y) that the resize grip takes; true when a resize began.
    virtual bool beginResize(int x, int y) = 0;
    // The host's own context menu for a dial's value, at base point (x, y); false when the host
    // offers none and the editor's popup must open instead.
    virtual bool hostMenu(int control, int x, int y) = 0;
    // Runs the save (true) or import (false) of a user preset.
    virtual void userPreset(bool save) = 0;

protected:
    ~InputHost() = default;
};

class Input {
public:
    Input(EditorState& s, EditorModel& m, InputHost& h) noexcept : state(s), model(m), host(h) {}

    int hit(int x, int y) const noexcept;
    int cutoffParam() const noexcept;
    double value(int param) const noexcept;

    // One complete edit; refused quietly when another gesture is open or the host refuses it.
    void adjust(int param, double v) noexcept;

    bool key(int vkCode, bool shift) noexcept;
    bool wheelAt(int id, double notches) noexcept;
    // The wheel and keys the host delivers itself (not through the window); true when handled.
    bool hostWheel(float distance) noexcept;
    bool hostKey(const HostKey& key) noexcept;

    void move(int x, int y, bool shift) noexcept;
    void press(int x, int y, bool doubleClick) noexcept;
    // A right click at (x, y), or the keyboard's menu key when `keyboard`.
    void contextMenu(int x, int y, bool keyboard) noexcept;
    void windowWheel(int x, int y, double notches) noexcept;
    void leave() noexcept;
    // The drag gesture in progress, if any, ends (button up, capture loss, window gone).
    void endDrag() noexcept;

    void beginValue() noexcept;
    void typeValue(char16_t c) noexcept;
    void commitValue() noexcept;

    void togglePower() noexcept;
    void toggleColour() noexcept;
    void toggle() noexcept;

    // Preset browser and value menu.
    void togglePresets() noexcept;
    BrowserPlace presetAt(int x, int y) const noexcept;
    // A row of the shown page chosen: its preset applied or its action run, and the browser closed;
    // a row past the last does nothing.
    void choosePreset(int row) noexcept;
    // A button of the browser pressed: a tab or a page turned.
    void pressBrowser(BrowserButton button) noexcept;
    void showMenu(int control, int x, int y) noexcept;
    void closeMenu() noexcept;
    void openPopup(int control, int x, int y) noexcept;
    void setPresetNote(std::u16string_view text) noexcept;
    void scanUserPresets() noexcept;
    // The file dialog's choice: saves the current values to `file` (save) or loads and applies it
    // (import), adds the preset to the library `directory` (none when empty) and reports the outcome
    // as a note; the files themselves are user_preset_files.h's. On success the browser's User page
    // lists the library anew.
    void userPresetChosen(bool save, const std::filesystem::path& file,
                          const std::filesystem::path& directory) noexcept;

private:
    void clearHelp() noexcept;
    // Where the pointer is, from any event that has a position.
    void pointerAt(int x, int y) noexcept {
        state.pointerX = x;
        state.pointerY = y;
        state.pointerIn = true;
    }
    // The hover becomes the control under the pointer, as a move would make it: an overlay that
    // closes leaves the pointer where it was, with no move to tell.
    void followPointer() noexcept;
    void chooseVoicing(int row) noexcept;
    // The browser's cursor on the shown page: the loaded preset's row when that page lists it, else
    // no row, until the keys or the pointer choose one.
    void placeCursor() noexcept;
    void focusNext(bool backwards) noexcept;
    bool normalKey(int vkCode, bool shift) noexcept;
    void clickControl(int id, int x, int y, bool doubleClick) noexcept;
    int presetRows() const noexcept;
    // Title and note after a preset was applied, from what the host accepted of it.
    void presetApplied(const ParamSet& values, std::u16string_view title,
                       std::u16string_view loaded) noexcept;
    void invalidate() noexcept { host.invalidate(); }

    EditorState& state;
    EditorModel& model;
    InputHost& host;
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

// The popup's rectangle for a click at (x, y), kept inside the frame.
motion::ui::RectF popupRect(int x, int y) noexcept;

}  // namespace saturate
