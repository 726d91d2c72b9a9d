#include "platform/files.h"

#include <windows.h>

// Known folders need windows.h first.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

namespace saturate::platform {
namespace {

HANDLE handleOf(std::intptr_t native) noexcept { return reinterpret_cast<HANDLE>(native); }

// One call moves at most this many bytes, well inside a DWORD.
DWORD chunkSize(std::size_t remaining) noexcept {
    return static_cast<DWORD>(std::min<std::size_t>(remaining, std::size_t{1} << 30));
}

// UTF-16 text as the wide characters of the Windows API (both are 16-bit code units).
const wchar_t* wide(std::u16string_view text) noexcept {
    return reinterpret_cast<const wchar_t*>(text.data());
}

int compareUnits(std::u16string_view a, std::u16string_view b) noexcept {
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool isSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

// True for a drive root such as C:\ and a server root such as \\server\ (also \\?\ and \\.\):
// a root name followed by a separator. Written out because the C++ library here does not
// recognise server roots as root names.
bool hasRootNameAndDirectory(std::wstring_view text) noexcept {
    const auto letter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    if (text.size() >= 3 && letter(text[0]) && text[1] == L':' && isSeparator(text[2])) return true;
    if (text.size() < 3 || !isSeparator(text[0]) || !isSeparator(text[1]) || isSeparator(text[2]))
        return false;
    const auto server = std::find_if(text.begin() + 2, text.end(), isSeparator);
    return server != text.end();
}

// The largest value GetEnvironmentVariableW can return in a buffer of 32768 characters.
constexpr DWORD environmentCapacity = 32768;

}  // namespace

OutputFile createNewFile(const std::filesystem::path& file) noexcept {
    OutputFile created;
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) created.native = reinterpret_cast<std::intptr_t>(handle);
    return created;
}

bool writeAll(OutputFile& file, std::span<const std::uint8_t> bytes) noexcept {
    if (!file) return false;
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(handleOf(file.native), bytes.data(), chunkSize(bytes.size()), &written, nullptr) ||
            written == 0)
            return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

bool flushFile(OutputFile& file) noexcept { return file && FlushFileBuffers(handleOf(file.native)); }

bool closeFile(OutputFile& file) noexcept {
    if (!file) return false;
    return CloseHandle(handleOf(std::exchange(file.native, OutputFile::invalid))) != 0;
}

bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) noexcept {
    // Write-through: the call returns only after the move is on disk. A folder is never replaced.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

bool removeFile(const std::filesystem::path& file) noexcept { return DeleteFileW(file.c_str()) != 0; }

bool isPlainFile(const std::filesystem::path& file) noexcept {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::optional<std::size_t> readFileStart(const std::filesystem::path& file,
                                         std::span<std::uint8_t> buffer) noexcept {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::size_t> count;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        std::size_t total = 0;
        bool failed = false;
        while (total < buffer.size()) {
            DWORD got = 0;
            if (!ReadFile(handle, buffer.data() + total, chunkSize(buffer.size() - total), &got, nullptr)) {
                failed = true;
                break;
            }
            if (got == 0) break;
            total += got;
        }
        if (!failed) count = total;
    }
    CloseHandle(handle);
    return count;
}

int compareNamesIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() > INT_MAX || b.size() > INT_MAX) return compareUnits(a, b);
    switch (CompareStringOrdinal(wide(a), static_cast<int>(a.size()), wide(b), static_cast<int>(b.size()),
                                 TRUE)) {
    case CSTR_LESS_THAN:
        return -1;
    case CSTR_EQUAL:
        return 0;
    case CSTR_GREATER_THAN:
        return 1;
    default:
        return compareUnits(a, b);
    }
}

std::optional<std::filesystem::path> environmentVariable(const char* name) {
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    std::vector<wchar_t> value(environmentCapacity, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), environmentCapacity);
    // 0: unset or empty; above the capacity: the size the value would need, so it did not fit.
    if (length == 0 || length >= environmentCapacity) return std::nullopt;
    return std::filesystem::path(std::wstring(value.data(), length));
}

std::uint64_t processId() noexcept { return GetCurrentProcessId(); }

std::uint64_t tickCountMs() noexcept {
    const ULONGLONG ms = GetTickCount64();
    return ms > 0 ? ms : 1;
}

std::u16string displayName(const std::filesystem::path& p) {
    const std::wstring& text = p.native();
    return std::u16string(text.begin(), text.end());
}

std::filesystem::path userPresetRoot() {
    // Only a rooted value such as C:\... or \\server\share\... names a folder independent of the
    // current directory.
    const auto value = environmentVariable("LOCALAPPDATA");
    if (value && hasRootNameAndDirectory(value->native())) return *value;
    return {};
}

std::vector<HostPresetFolder> hostPresetFolders(std::u16string_view company, std::u16string_view plugin) {
    const std::filesystem::path below = std::filesystem::path(L"VST3 Presets") /
                                        std::filesystem::path(std::u16string(company)) /
                                        std::filesystem::path(std::u16string(plugin));
    std::vector<HostPresetFolder> folders;
    const std::pair<const KNOWNFOLDERID*, bool> known[] = {
        {&FOLDERID_Documents, true}, {&FOLDERID_RoamingAppData, true}, {&FOLDERID_ProgramData, false}};
    for (const auto& [id, user] : known) {
        PWSTR text = nullptr;
        if (SHGetKnownFolderPath(*id, 0, nullptr, &text) == S_OK && text)
            folders.push_back({std::filesystem::path(std::wstring(text)) / below, user});
        CoTaskMemFree(text);
    }
    return folders;
}

}  // namespace saturate::platform
