// The few file-system operations that user preset files need, one implementation per platform.
// Every operation reports failure by its result; none throws except where noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace saturate::platform {

// A file opened for writing by createNewFile; closed at the latest when the handle goes away.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    explicit operator bool() const noexcept { return native != invalid; }

private:
    friend OutputFile createNewFile(const std::filesystem::path& file) noexcept;
    friend bool writeAll(OutputFile& file, std::span<const std::uint8_t> bytes) noexcept;
    friend bool flushFile(OutputFile& file) noexcept;
    friend bool closeFile(OutputFile& file) noexcept;

    // A file descriptor or a HANDLE; both platforms use -1 for "none".
    static constexpr std::intptr_t invalid = -1;
    std::intptr_t native = invalid;
};

// Creates `file` for writing only if nothing of that name exists (atomic: of two processes
// creating the same name, one fails). The result is empty on any failure.
OutputFile createNewFile(const std::filesystem::path& file) noexcept;

// Writes all of `bytes`, however many calls that takes. False on any failure (disk full, ...).
bool writeAll(OutputFile& file, std::span<const std::uint8_t> bytes) noexcept;

// Waits until the file's contents are on the storage device.
bool flushFile(OutputFile& file) noexcept;

// Closes the file and reports whether closing succeeded; the handle is empty afterwards.
bool closeFile(OutputFile& file) noexcept;

// Ownership moves with the handle; whatever is still open is closed when its owner goes.
inline OutputFile::OutputFile(OutputFile&& other) noexcept : native(std::exchange(other.native, invalid)) {}

inline OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        closeFile(*this);
        native = std::exchange(other.native, invalid);
    }
    return *this;
}

inline OutputFile::~OutputFile() { closeFile(*this); }

// Moves the file `from` to the name `to` in the same folder, as one step: afterwards `to` is
// either the complete old file or the complete new one. Without `replace`, an existing `to` (a
// file, a folder or a link) makes the move fail and stay undone, even against a concurrent
// creator. A folder at `to` is never replaced. The move is flushed to disk as far as the file
// system allows; once the new name is in place the result is success.
bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) noexcept;

#if !defined(_WIN32)
// The move without replacing for file systems that cannot rename that way: a hard link under
// the new name (which fails when the name exists), then removal of the old name.
bool moveFileByLink(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;
#endif

// Removes a file (not a folder). False when nothing was removed.
bool removeFile(const std::filesystem::path& file) noexcept;

// True when `file` exists and is an ordinary file itself: not a folder, not a link, junction or
// other reparse point (the link itself is examined, not what it points to), not a device or pipe.
bool isPlainFile(const std::filesystem::path& file) noexcept;

// Reads up to buffer.size() bytes from the start of `file`, which must be an ordinary file
// (links are followed). Never blocks on pipes or devices. The count read, or nothing on failure.
std::optional<std::size_t> readFileStart(const std::filesystem::path& file,
                                         std::span<std::uint8_t> buffer) noexcept;

// Ordinal comparison of two UTF-16 names ignoring case: each code unit is mapped to upper case,
// then the units are compared as unsigned numbers. Negative, zero or positive, as a <=> b.
int compareNamesIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept;

// The value of an environment variable, or nothing when it is unset or empty.
std::optional<std::filesystem::path> environmentVariable(const char* name);

// The current process's ID, and a monotonic millisecond tick count, never 0 (to the editor and
// the meter exchange a tick of 0 means "never"). The editor, its window and the controller's meter
// arrival all read this one clock, so their ticks compare.
std::uint64_t processId() noexcept;
std::uint64_t tickCountMs() noexcept;

// The text of `p` as shown to users, in UTF-16 (pass p.filename() or p.stem() for a name).
// Bytes that are not valid UTF-8 on Linux become U+FFFD.
std::u16string displayName(const std::filesystem::path& p);

// The per-user folder below which the program keeps its data, or the empty path when it cannot be
// determined. Windows: LOCALAPPDATA, which must carry a drive or server root and a separator.
// Elsewhere: LOCALAPPDATA, then XDG_DATA_HOME, then $HOME/.local/share, each taken only when it
// is an absolute path (a relative value counts as unset).
std::filesystem::path userPresetRoot();

// A folder where hosts keep a plug-in's VST 3 preset files (.vstpreset).
struct HostPresetFolder {
    std::filesystem::path path;
    bool user;  // the current user's own folder, where new presets go; else a shared one
};

// The folders hosts scan for the presets of `plugin` by `company` (both already safe as folder
// names), in the order hosts list them. Linux: $HOME/.vst3/presets (when HOME is absolute), then
// /usr/share/vst3/presets and /usr/local/share/vst3/presets. Windows: Documents and the roaming
// application data (the user's), then ProgramData, each under "VST3 Presets". Whether the folders
// exist is not checked.
std::vector<HostPresetFolder> hostPresetFolders(std::u16string_view company, std::u16string_view plugin);

}  // namespace saturate::platform
