// Pointer, wheel and keys turned into control actions and parameter edits: the parts of input
// composed, each with one job, so the editor and its tests hold one object. No rule lives here.
#pragma once

#include <filesystem>
#include <string_view>

#include "editor/browser.h"
#include "editor/input_context.h"
#include "editor/keys.h"
#include "editor/pointer.h"
#include "editor/toggles.h"
#include "editor/value_entry.h"

namespace saturate {

// Passes each call on, arguments unchanged, to one of the parts it owns and hands back that part's
// answer. The parts work on the same editor state, model and host, which reach them through the
// shared context, so what one part changes is what another reads next. Some parts are also given
// others to call: a key press can go from keys to the toggles, the value entry or the browser.
class Input {
public:
    // The three references are kept, not copied from, so the state, model and host must outlive
    // this object.
    Input(EditorState& s, EditorModel& m, InputHost& h) noexcept : shared(s, m, h) {}
    // The parts hold references to one another: a copy would act through the original's.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Control hit(int x, int y) const noexcept { return shared.hit(x, y); }
    Param cutoffParam() const noexcept { return shared.cutoffParam(); }
    double value(Param param) const noexcept { return shared.value(param); }
    // Opens and closes its gesture within the call, while a drag's gesture stays open until
    // endDrag.
    void adjust(Param param, double v) noexcept { shared.adjust(param, v); }
    void endDrag() noexcept { shared.endDrag(); }

    bool key(int vkCode, bool shift) noexcept { return keys.key(vkCode, shift); }
    bool wheelAt(Control id, double notches) noexcept { return keys.wheelAt(id, notches); }
    // Takes no control or position: the notch goes to the control last recorded as hovered,
    // whereas wheelAt is told which one.
    bool hostWheel(float distance) noexcept { return keys.hostWheel(distance); }
    bool hostKey(const HostKey& key) noexcept { return keys.hostKey(key); }

    void move(int x, int y, bool shift) noexcept { pointer.move(x, y, shift); }
    void press(int x, int y, bool doubleClick) noexcept { pointer.press(x, y, doubleClick); }
    void contextMenu(int x, int y, bool keyboard) noexcept { pointer.contextMenu(x, y, keyboard); }
    void windowWheel(int x, int y, double notches) noexcept { pointer.windowWheel(x, y, notches); }
    void leave() noexcept { pointer.leave(); }

    void showMenu(Param dial, int x, int y) noexcept { entry.showMenu(dial, x, y); }
    void openPopup(Param dial, int x, int y) noexcept { entry.openPopup(dial, x, y); }
    void closeMenu() noexcept { entry.closeMenu(); }
    void beginValue() noexcept { entry.beginValue(); }
    void typeValue(char16_t c) noexcept { entry.typeValue(c); }
    void commitValue() noexcept { entry.commitValue(); }

    void togglePower() noexcept { toggles.togglePower(); }
    void toggleColour() noexcept { toggles.toggleColour(); }
    void toggle() noexcept { toggles.toggle(); }

    void togglePresets() noexcept { browser.togglePresets(); }
    BrowserPlace presetAt(int x, int y) const noexcept { return browser.presetAt(x, y); }
    void choosePreset(int row) noexcept { browser.choosePreset(row); }
    void pressBrowser(BrowserButton button) noexcept { browser.pressBrowser(button); }
    void setPresetNote(std::u16string_view text) noexcept { browser.setPresetNote(text); }
    void scanUserPresets() noexcept { browser.scanUserPresets(); }
    void userPresetChosen(bool save, const std::filesystem::path& file,
                          const std::filesystem::path& directory) noexcept {
        browser.userPresetChosen(save, file, directory);
    }

private:
    // In dependency order: each part knows only the parts above it.
    InputContext shared;
    // Members are constructed in the order they are declared, whatever order an initialiser list
    // might use. Moving a part above one named in its braces would hand it an object that does not
    // exist yet.
    Toggles toggles{shared};
    ValueEntry entry{shared};
    Browser browser{shared, entry};
    // The constructor copies the references out of shared, so shared must be complete by now; the
    // other three arguments are bound as references.
    Keys keys{shared, toggles, entry, browser};
    Pointer pointer{shared, toggles, entry, browser, keys};
};

}  // namespace saturate
