#include "editor/value_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "editor/layout.h"

namespace saturate {

namespace {

constexpr int entryLimit = 23;  // characters of typed text

}  // namespace

// The popup keeps 4 units from the frame's sides, stays below the header and clear of the status
// strip's text line.
motion::ui::RectF popupRect(int x, int y) noexcept {
    constexpr int width = 170, height = 68;
    return {static_cast<float>(std::clamp(x, 4, baseWidth - width - 4)),
            static_cast<float>(std::clamp(y, static_cast<int>(headerBottom) + 1, baseHeight - height - 8)),
            width, height};
}

void ValueEntry::closeMenu() noexcept {
    if (!state.menuParam) return;
    state.menuParam.reset();
    state.typing = false;
    state.entryInvalid = false;
    invalidate();
}

void ValueEntry::openPopup(Param dial, int x, int y) noexcept {
    state.menuParam = dial;
    state.typing = false;
    state.entryInvalid = false;
    state.menuRect = popupRect(x, y);
    invalidate();
}

void ValueEntry::showMenu(Param dial, int x, int y) noexcept {
    if (state.dragParam) endDrag();
    clearHelp();
    host.releasePointer();
    closeMenu();
    host.focusWindow();
    if (hit(x, y) == dial) state.focus = control(dial);
    if (host.hostMenu(dial, x, y)) return;
    if (host.windowOpen()) openPopup(dial, x, y);
}

void ValueEntry::beginValue() noexcept {
    if (!state.menuParam || !dialParam(*state.menuParam)) return;
    const Param p = *state.menuParam;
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

void ValueEntry::typeValue(char16_t c) noexcept {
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

void ValueEntry::commitValue() noexcept {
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
    const std::optional<Param> p = state.menuParam;
    state.menuParam.reset();
    state.typing = false;
    state.entryInvalid = false;
    invalidate();
    if (p) adjust(*p, normalized(*p, x));
}

}  // namespace saturate
