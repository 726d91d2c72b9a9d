#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <wctype.h>

#include "draw/utf8.h"

namespace saturate::platform {
namespace {

int descriptor(std::intptr_t native) noexcept { return static_cast<int>(native); }

// Retries a call that a signal interrupted.
template <typename Call>
auto retrying(Call call) noexcept {
    auto result = call();
    while (result == -1 && errno == EINTR) result = call();
    return result;
}

// Makes a finished rename durable by flushing the folder that holds the new name. The rename has
// already happened, so a failure here (some file systems refuse to flush folders) is not reported:
// the caller must not mistake a complete file for a failed save.
void flushFolderOf(const std::filesystem::path& file) noexcept {
    const std::filesystem::path& parent = file.parent_path();
    const char* folder = parent.empty() ? "." : parent.c_str();
    const int fd = retrying([&] { return ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return;
    retrying([&] { return ::fsync(fd); });
    ::close(fd);
}

// Errors by which a file system says that it cannot rename without replacing.
bool noReplaceUnsupported(int error) noexcept {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The C.UTF-8 character classes, for upper-casing beyond ASCII; null when that locale is missing.
locale_t utf8Locale() noexcept {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char16_t upper(char16_t unit) noexcept {
    if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
    // Surrogates are mapped as themselves, one code unit at a time.
    if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
    const locale_t locale = utf8Locale();
    if (!locale) return unit;
    const wint_t mapped = ::towupper_l(static_cast<wint_t>(unit), locale);
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

}  // namespace

OutputFile createNewFile(const std::filesystem::path& file) noexcept {
    OutputFile created;
    const int fd = retrying(
        [&] { return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666); });
    if (fd >= 0) created.native = fd;
    return created;
}

bool writeAll(OutputFile& file, std::span<const std::uint8_t> bytes) noexcept {
    if (!file) return false;
    while (!bytes.empty()) {
        const ssize_t written =
            retrying([&] { return ::write(descriptor(file.native), bytes.data(), bytes.size()); });
        // A full disk or a file size limit shows as -1 or, part-way, as a short count first.
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool flushFile(OutputFile& file) noexcept {
    return file && retrying([&] { return ::fsync(descriptor(file.native)); }) == 0;
}

bool closeFile(OutputFile& file) noexcept {
    if (!file) return false;
    // The descriptor is gone after close even when it reports an error, so it is never retried.
    return ::close(descriptor(std::exchange(file.native, OutputFile::invalid))) == 0;
}

bool moveFileByLink(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    if (retrying([&] { return ::link(from.c_str(), to.c_str()); }) != 0) return false;
    // The new name is complete; a stale second name would only cost space, so it is not a failure.
    ::unlink(from.c_str());
    flushFolderOf(to);
    return true;
}

bool moveFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace) noexcept {
    if (replace) {
        // rename never puts a file in place of a folder.
        if (::rename(from.c_str(), to.c_str()) != 0) return false;
        flushFolderOf(to);
        return true;
    }
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        flushFolderOf(to);
        return true;
    }
    if (!noReplaceUnsupported(errno)) return false;
#endif
    return moveFileByLink(from, to);
}

bool removeFile(const std::filesystem::path& file) noexcept { return ::unlink(file.c_str()) == 0; }

bool isPlainFile(const std::filesystem::path& file) noexcept {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::size_t> readFileStart(const std::filesystem::path& file,
                                         std::span<std::uint8_t> buffer) noexcept {
    // Non-blocking, so that a pipe in place of a file cannot hang the caller before the check.
    const int fd =
        retrying([&] { return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) return std::nullopt;
    std::optional<std::size_t> count;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::size_t total = 0;
        bool failed = false;
        while (total < buffer.size()) {
            const ssize_t got =
                retrying([&] { return ::read(fd, buffer.data() + total, buffer.size() - total); });
            if (got == 0) break;
            if (got < 0) {
                failed = true;
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        if (!failed) count = total;
    }
    ::close(fd);
    return count;
}

int compareNamesIgnoringCase(std::u16string_view a, std::u16string_view b) noexcept {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t x = upper(a[i]);
        const char16_t y = upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::optional<std::filesystem::path> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::uint64_t processId() noexcept { return static_cast<std::uint64_t>(::getpid()); }

std::uint64_t tickCountMs() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return ms > 0 ? ms : 1;
}

std::u16string displayName(const std::filesystem::path& p) { return motion::ui::utf16(p.native()); }

std::filesystem::path userPresetRoot() {
    for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME"}) {
        const auto value = environmentVariable(name);
        if (value && value->is_absolute()) return *value;
    }
    const auto home = environmentVariable("HOME");
    if (home && home->is_absolute()) return *home / ".local" / "share";
    return {};
}

}  // namespace saturate::platform
