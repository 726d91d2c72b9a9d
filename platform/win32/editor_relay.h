// Where the editor's Space key goes: the host's transport listens on one of the host's own windows,
// never on a window of another process.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <string_view>

namespace saturate::platform {

inline wchar_t asciiLower(wchar_t c) noexcept {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
}

inline bool sameIgnoringCase(std::wstring_view a, std::wstring_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// Whether an executable path names the FL Studio host: its file name (after the last backslash,
// or the whole path) is FL64.exe or FL.exe in any letter case.
inline bool isFlHostPath(std::wstring_view path) noexcept {
    const std::size_t slash = path.find_last_of(L'\\');
    const std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
    return sameIgnoringCase(name, L"FL64.exe") || sameIgnoringCase(name, L"FL.exe");
}

// Whether this process is the FL Studio host, asked once. A path that fills the whole buffer may be
// cut short, so it answers no.
inline bool inFlHost() noexcept {
    static const bool active = [] {
        std::array<wchar_t, 1024> path{};
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        return length != 0 && length < path.size() && isFlHostPath({path.data(), length});
    }();
    return active;
}

inline bool belongsToThisProcess(HWND window) noexcept {
    DWORD process = 0;
    return window && GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
}

// The host window that takes the editor window's Space key: under FL Studio the top-level host
// window (its root owner, else its root), elsewhere the direct parent; null when none of them is
// another window of this process.
inline HWND transportTarget(HWND window, bool flHost) noexcept {
    const auto usable = [window](HWND candidate) {
        return candidate && candidate != window && belongsToThisProcess(candidate);
    };
    if (flHost) {
        for (const UINT level : {GA_ROOTOWNER, GA_ROOT}) {
            const HWND candidate = GetAncestor(window, level);
            if (usable(candidate)) return candidate;
        }
    }
    const HWND parent = GetParent(window);
    return usable(parent) ? parent : nullptr;
}

}  // namespace saturate::platform
