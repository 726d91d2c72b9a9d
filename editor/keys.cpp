// Keys and typed values: the modes of the voicing menu, the browser, the value popup and the normal
// frame, focus order, the keys a host forwards, and the popup's typed entry.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "editor/input.h"
#include "editor/layout.h"

namespace saturate {

namespace {

constexpr double arrowStep = 0.025, arrowFineStep = 0.005;
constexpr int entryLimit = 23;  // characters of typed text

}  // namespace

// ---- keys -----------------------------------------------------------------------------------------

bool Input::key(int vkCode, bool shift) noexcept {
    if (vkCode == vk::space) return false;
    if (state.colourMenu) {
        switch (vkCode) {
        case vk::tab:
        case vk::escape:
            toggleColour();
            return true;
        case vk::enter:
            chooseVoicing(state.colourRow);
            return true;
        case vk::up:
            state.colourRow = (state.colourRow + 6) % 7;
            break;
        case vk::down:
            state.colourRow = (state.colourRow + 1) % 7;
            break;
        default:
            return false;
        }
        invalidate();
        return true;
    }
    if (state.presetsOpen) {
        const int rows = presetRows();
        switch (vkCode) {
        case vk::tab:
        case vk::escape:
            togglePresets();
            return true;
        case vk::enter:
            choosePreset(state.presetRow);
            return true;
        case vk::left:
            pressBrowser(BrowserButton::factoryTab);
            return true;
        case vk::right:
            pressBrowser(BrowserButton::userTab);
            return true;
        case vk::pageUp:
        case vk::pageDown:
            if (state.userPage)
                pressBrowser(vkCode == vk::pageUp ? BrowserButton::previousPage : BrowserButton::nextPage);
            return true;
        case vk::up:
            // With no row lit, Up starts from the last row as Down starts from the first.
            state.presetRow = state.presetRow < 0 ? rows - 1 : (state.presetRow - 1 + rows) % rows;
            break;
        case vk::down:
            state.presetRow = (state.presetRow + 1 + rows) % rows;
            break;
        default:
            return false;
        }
        invalidate();
        return true;
    }
    if (state.menuControl >= 0) {
        if (vkCode == vk::escape) {
            closeMenu();
        } else if (vkCode == vk::enter) {
            if (state.typing)
                commitValue();
            else
                beginValue();
        } else if (vkCode == vk::tab) {
            closeMenu();
            return normalKey(vkCode, shift);
        }
        return true;
    }
    return normalKey(vkCode, shift);
}

void Input::focusNext(bool backwards) noexcept {
    const bool detail = state.advanced;
    const int* order = detail ? detailOrder.data() : basicOrder.data();
    const int n = detail ? static_cast<int>(detailOrder.size()) : static_cast<int>(basicOrder.size());
    int current = state.focus;
    if (current >= lowMix && current <= boost) current = centreKnob;
    if (current == highCutFrequency) current = cutKnob;
    const int* at = std::find(order, order + n, current);
    if (at == order + n) {
        state.focus = presetsButton;
        return;
    }
    const int i = static_cast<int>(at - order);
    const int next = order[backwards ? (i + n - 1) % n : (i + 1) % n];
    state.focus = next == centreKnob ? mixParam(state.scope) : next == cutKnob ? cutoffParam() : next;
}

bool Input::normalKey(int vkCode, bool shift) noexcept {
    const int f = state.focus;
    const bool dial = dialParam(f);
    const double v = value(f);
    switch (vkCode) {
    case vk::apps: {
        if (!dial) return false;
        const motion::ui::RectF r = bounds(f);
        showMenu(f, static_cast<int>(r.x) + 20, static_cast<int>(r.y));
        break;
    }
    case vk::enter:
        if (dial) {
            const motion::ui::RectF r = bounds(f);
            openPopup(f, static_cast<int>(r.x) + 20, static_cast<int>(r.y));
            beginValue();
        } else if (f == colour) {
            toggleColour();
        } else if (f == compensate) {
            adjust(compensate, v < 0.5 ? 1.0 : 0.0);
        } else if (f == bypass) {
            togglePower();
        } else if (f == oversampling) {
            adjust(oversampling, ((qualityIndex(v) + 1) % 4) / 3.0);
        } else if (f >= advancedButton && f <= curveTab) {
            clickControl(f, 0, 0, false);
        } else if (f == scopeSelector) {
            state.focus = mixParam(state.scope);
        } else if (f == cutTargetSelector) {
            state.focus = cutoffParam();
        } else {
            return false;
        }
        break;
    case vk::tab:
        focusNext(shift);
        break;
    case vk::escape:
        if (!state.advanced) return false;
        toggle();
        break;
    case vk::home:
        if (!dial) return false;
        adjust(f, defaults[static_cast<std::size_t>(f)]);
        break;
    case vk::left:
    case vk::right: {
        const bool right = vkCode == vk::right;
        if (f == colour) {
            adjust(colour, ((style(v) + (right ? 1 : 6)) % 7) / 6.0);
        } else if (f == oversampling) {
            adjust(oversampling, ((qualityIndex(v) + (right ? 1 : 3)) % 4) / 3.0);
        } else if (f == scopeSelector) {
            state.scope = (state.scope + (right ? 1 : 3)) % 4;
        } else if (f == cutTargetSelector) {
            adjust(cutoffEditTarget, right ? 0.5 : 0.0);
        } else if (dial) {
            const double step = shift ? arrowFineStep : arrowStep;
            adjust(f, right ? v + step : v - step);
        } else {
            return false;
        }
        break;
    }
    case vk::up:
    case vk::down:
        if (!dial) return false;
        adjust(f, v + (vkCode == vk::up ? 1 : -1) * (shift ? arrowFineStep : arrowStep));
        break;
    default:
        return false;
    }
    invalidate();
    return true;
}

int virtualKey(platform::Key key) noexcept {
    static constexpr std::array<int, 16> codes{
        0,         vk::space, vk::tab,  vk::enter, vk::escape, vk::back,   vk::del,      vk::left,
        vk::right, vk::up,    vk::down, vk::home,  vk::end,    vk::pageUp, vk::pageDown, vk::apps};
    const auto k = static_cast<std::size_t>(key);
    return k < codes.size() ? codes[k] : 0;
}

bool Input::hostKey(const HostKey& k) noexcept {
    using platform::Key;
    const char16_t c = k.character;
    if (!host.windowOpen() || c == u' ' || k.key == Key::space) return false;
    const bool shift = k.shift;
    if (state.typing) {
        if (k.key == Key::enter || c == typed::enter) {
            commitValue();
        } else if (c == typed::escape || k.key == Key::escape) {
            closeMenu();
        } else if (c == typed::backspace || k.key == Key::backspace) {
            typeValue(typed::backspace);
        } else if (k.command && (c == u'A' || c == u'a')) {
            state.replaceEntry = true;
        } else if (k.keypad != 0) {
            typeValue(k.keypad);
        } else if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u'.' || c == u'+') {
            typeValue(c);
        } else if (c == typed::tab || k.key == Key::tab) {
            return key(vk::tab, shift);
        } else {
            return key(virtualKey(k.key), shift);
        }
        return true;
    }
    int code = virtualKey(k.key);
    if (c == typed::enter)
        code = vk::enter;
    else if (c == typed::escape)
        code = vk::escape;
    else if (c == typed::tab || k.key == Key::tab)
        code = vk::tab;
    return key(code, shift);
}

// ---- typed entry ----------------------------------------------------------------------------------

void Input::beginValue() noexcept {
    const int p = state.menuControl;
    if (!dialParam(p)) return;
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%.2f", plain(p, value(p)));
    state.entryText.fill(0);
    for (int i = 0; i < std::min<int>(n, static_cast<int>(state.entryText.size()) - 1); ++i)
        state.entryText[static_cast<std::size_t>(i)] = static_cast<char16_t>(text[i]);
    state.typing = true;
    state.replaceEntry = true;
    state.entryInvalid = false;
    invalidate();
}

void Input::typeValue(char16_t c) noexcept {
    if (c == typed::enter || c == typed::escape) return;
    if (c == u',') c = u'.';
    const bool accepted =
        (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == typed::backspace;
    if (!accepted) return;
    auto& text = state.entryText;
    if (state.replaceEntry) {
        text.fill(0);
        state.replaceEntry = false;
    }
    std::size_t length = 0;
    while (length < text.size() && text[length]) ++length;
    if (c == typed::backspace) {
        if (length > 0) text[length - 1] = 0;
    } else if (length < static_cast<std::size_t>(entryLimit)) {
        text[length] = c;
    }
    state.entryInvalid = false;
    invalidate();
}

void Input::commitValue() noexcept {
    char text[32]{};
    std::size_t n = 0;
    for (const char16_t c : state.entryText) {
        if (!c || n + 1 >= sizeof text) break;
        text[n++] = static_cast<char>(c & 0xFF);
    }
    // One leading '+' is skipped; the rest must be a whole number in the C locale, whatever the host's.
    const char* first = text[0] == '+' ? text + 1 : text;
    const char* last = text + n;
    double x = 0.0;
    const auto [stop, error] = std::from_chars(first, last, x);
    if (first == last || error != std::errc{} || stop != last || !std::isfinite(x)) {
        state.entryInvalid = true;
        invalidate();
        return;
    }
    const int p = state.menuControl;
    state.menuControl = noControl;
    state.typing = false;
    state.entryInvalid = false;
    invalidate();
    adjust(p, normalized(p, x));
}

}  // namespace saturate
