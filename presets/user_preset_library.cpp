#include "presets/user_preset_library.h"

#include "platform/files.h"
#include "presets/user_preset_file.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace saturate {
namespace {

constexpr int maxImportNames = 99;

bool hasPresetExtension(const std::filesystem::path& file) {
    return platform::compareNamesIgnoringCase(platform::displayName(file.extension()), userPresetExtension) ==
           0;
}

// What the browser lists: the name, the kind of directory entry, and the contents all qualify.
bool isLibraryEntry(const std::filesystem::path& file) {
    ParamSet scratch{};
    return hasPresetExtension(file) && platform::isPlainFile(file) && loadUserPreset(file, scratch);
}

struct Listed {
    std::u16string name;
    std::filesystem::path file;
};

bool listedBefore(const Listed& a, const Listed& b) noexcept {
    const int order = platform::compareNamesIgnoringCase(a.name, b.name);
    return order != 0 ? order < 0 : a.name < b.name;
}

}  // namespace

std::filesystem::path userPresetDirectory() {
    const std::filesystem::path root = platform::userPresetRoot();
    if (root.empty()) return {};
    return root / "DUNVESK" / "VANTORIX" / "Presets";
}

std::vector<std::filesystem::path> listedUserPresets(const std::filesystem::path& directory) {
    if (directory.empty()) return {};
    std::vector<Listed> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& file = entry->path();
        if (isLibraryEntry(file)) found.push_back({platform::displayName(file.filename()), file});
    }
    std::sort(found.begin(), found.end(), listedBefore);

    std::vector<std::filesystem::path> files;
    files.reserve(found.size());
    for (auto& listed : found) files.push_back(std::move(listed.file));
    return files;
}

std::filesystem::path importUserPreset(const std::filesystem::path& source,
                                       const std::filesystem::path& directory, const ParamSet& values) {
    const std::filesystem::path fileName = source.filename();
    if (fileName.empty() || fileName == "." || fileName == "..") return {};

    // Already in the library: only when the browser would list that very file, so that success
    // always means "listed" (a link, a folder or another extension under that name does not count).
    const std::filesystem::path existing = directory / fileName;
    std::error_code sameError;
    if (std::filesystem::equivalent(source, existing, sameError) && !sameError && isLibraryEntry(existing))
        return existing;

    const std::filesystem::path stem = source.stem();
    for (int i = 1; i <= maxImportNames; ++i) {
        std::filesystem::path name = stem;
        if (i > 1) name += " (" + std::to_string(i) + ")";
        name += userPresetExtension;
        const std::filesystem::path target = directory / name;
        if (saveUserPreset(target, values, false)) return target;

        // Only a name that is taken (by anything, a dangling link included) moves on to the next
        // name; any other failure would fail again for every name.
        std::error_code statusError;
        const auto type = std::filesystem::symlink_status(target, statusError).type();
        if (statusError || type == std::filesystem::file_type::not_found ||
            type == std::filesystem::file_type::none)
            return {};
    }
    return {};
}

}  // namespace saturate
