// Where the library lies, for each platform's environment rules.
#include "presets/user_preset_library.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace saturate {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironment;

// The optionals keep two situations apart: {} removes the variable for the row, while "" asks for
// a variable with empty text.
struct DirectoryCase {
    const char* name;
    std::optional<std::string> localAppData;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    fs::path want;  // empty: no library
};

// Both platform tables append this to the data folder, so a non-empty expectation always has the
// three folder levels below it.
const fs::path libraryTail = fs::path("DUNVESK") / "VANTORIX" / "Presets";

TEST(UserPresetDirectory, FollowsThePlatformsRulesForTheDataFolder) {
#if defined(_WIN32)
    // A folder counts only with both a root name and a root directory. "C:Users" has a drive but
    // depends on that drive's current folder, and "\Users\name" depends on the current drive, so
    // both give the empty path.
    const DirectoryCase cases[] = {
        {"a drive root",
         "C:\\Users\\name\\AppData\\Local",
         {},
         {},
         fs::path("C:\\Users\\name\\AppData\\Local") / libraryTail},
        {"a server root",
         "\\\\server\\share\\Local",
         {},
         {},
         fs::path("\\\\server\\share\\Local") / libraryTail},
        {"a drive root with forward slashes", "D:/Data", {}, {}, fs::path("D:/Data") / libraryTail},
        {"a long-path prefix", "\\\\?\\C:\\Local", {}, {}, fs::path("\\\\?\\C:\\Local") / libraryTail},
        {"a relative path", "AppData", {}, {}, {}},
        {"a root directory without a drive", "\\Users\\name", {}, {}, {}},
        {"a drive without a root directory", "C:Users", {}, {}, {}},
        {"a server without a root directory", "\\\\server", {}, {}, {}},
        {"unset", {}, {}, {}, {}},
    };
#else
    // The variables are tried in the order of the columns, and an empty or relative value passes
    // the turn to the next one. Only HOME gets ".local/share" added. A relative HOME is the end of
    // the chain, so the result is empty.
    const DirectoryCase cases[] = {
        {"LOCALAPPDATA first", "/data/local", "/data/xdg", "/home/name",
         fs::path("/data/local") / libraryTail},
        {"a relative LOCALAPPDATA counts as unset", "AppData", "/data/xdg", "/home/name",
         fs::path("/data/xdg") / libraryTail},
        {"then XDG_DATA_HOME", {}, "/data/xdg", "/home/name", fs::path("/data/xdg") / libraryTail},
        {"a relative XDG_DATA_HOME counts as unset",
         {},
         "xdg",
         "/home/name",
         fs::path("/home/name/.local/share") / libraryTail},
        {"then the home folder", {}, {}, "/home/name", fs::path("/home/name/.local/share") / libraryTail},
        {"an empty value counts as unset", "", "", "/home/name",
         fs::path("/home/name/.local/share") / libraryTail},
        {"a relative home gives no library", {}, {}, "home", {}},
        {"nothing set gives no library", {}, {}, {}, {}},
    };
#endif
    for (const auto& c : cases) {
        // All three variables are set or removed on each pass, so the values of the machine
        // running the test cannot leak in. The objects must stay alive until after the call below;
        // they restore the old values when the pass ends.
        const ScopedEnvironment localAppData("LOCALAPPDATA", c.localAppData);
        const ScopedEnvironment xdgDataHome("XDG_DATA_HOME", c.xdgDataHome);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(userPresetDirectory(), c.want) << c.name;
    }
}

}  // namespace
}  // namespace saturate
