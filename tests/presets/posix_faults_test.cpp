// Faults that need POSIX processes: a disk that fills up part-way through a save (a lowered file
// size limit), two processes racing for one name, pipes in the library and names that are not
// UTF-8. The children report by exit code only; all checks run in the parent.
#if !defined(_WIN32)

#include "platform/files.h"
#include "presets/user_preset_file.h"
#include "presets/user_preset_library.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace saturate {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::namesIn;
using test::readBytes;
using test::temporaryNamesIn;
using test::writeBytes;

ParamSet valuesWithDrive(double level) { return test::withValue(drive, level); }

// Runs `work` in a child process and returns its exit code, or -1 when it did not exit normally
// (killed by a signal, such as the alarm that bounds a hang).
template <typename Work>
int inChild(Work work) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        _exit(work());
    }
    if (child < 0) return -2;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PosixFaults : public ::testing::Test {
protected:
    test::TempFolder folder;
};

// The file size limit makes write fail with EFBIG (SIGXFSZ is ignored) after `limit` bytes: the
// first write call stores what fits, the next one fails, as on a disk that fills up.
TEST_F(PosixFaults, ASaveThatRunsOutOfSpaceKeepsTheOldFileAndLeavesNoTemporary) {
    const auto target = folder / "Kept.vantorixpreset";
    const auto fresh = folder / "Fresh.vantorixpreset";
    for (const rlim_t limit : {rlim_t{0}, rlim_t{8}, rlim_t{40}, rlim_t{79}}) {
        writeBytes(target, bytesOf(valuesWithDrive(0.25)));
        const int code = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit lowered{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) return 3;
            const bool replaced = saveUserPreset(target, valuesWithDrive(0.75), true);
            const bool created = saveUserPreset(fresh, valuesWithDrive(0.75), false);
            return replaced || created ? 1 : 0;
        });
        EXPECT_EQ(code, 0) << "limit " << limit << ": a save reported success";
        EXPECT_EQ(readBytes(target), bytesOf(valuesWithDrive(0.25))) << "limit " << limit;
        EXPECT_EQ(namesIn(folder.path()), std::vector<fs::path>{"Kept.vantorixpreset"}) << "limit " << limit;
    }
}

// Two children wait at a gate until the parent opens it, then each saves the same series of new
// names without replace, as fast as it can, and reports per name whether its save succeeded. For
// every name exactly one wins, and the file is complete and holds the winner's values.
TEST_F(PosixFaults, TwoProcessesSavingTheSameNewNamesEndWithOneCompleteFileEach) {
    constexpr int names = 256;
    const ParamSet contenders[2] = {valuesWithDrive(0.125), valuesWithDrive(0.875)};
    auto target = [&](int i) { return folder / ("Race " + std::to_string(i) + ".vantorixpreset"); };

    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    int results[2][2];
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(pipe(results[k]), 0);
        children[k] = fork();
        if (children[k] == 0) {
            alarm(10);
            close(gate[1]);
            char signal;
            while (read(gate[0], &signal, 1) < 0) {}
            for (int i = 0; i < names; ++i) {
                const char won = saveUserPreset(target(i), contenders[k], false) ? 1 : 0;
                if (write(results[k][1], &won, 1) != 1) _exit(2);
            }
            _exit(0);
        }
        ASSERT_GT(children[k], 0);
        close(results[k][1]);
    }
    close(gate[0]);
    close(gate[1]);  // opens the gate for both at once

    char won[2][names] = {};
    for (int k = 0; k < 2; ++k) {
        int status = 0;
        while (waitpid(children[k], &status, 0) < 0) {}
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << k;
        ASSERT_EQ(read(results[k][0], won[k], names), names) << "child " << k;
        close(results[k][0]);
    }
    for (int i = 0; i < names; ++i) {
        ASSERT_EQ(won[0][i] + won[1][i], 1) << "name " << i;
        EXPECT_EQ(readBytes(target(i)), bytesOf(contenders[won[0][i] ? 0 : 1])) << "name " << i;
    }
    EXPECT_TRUE(temporaryNamesIn(folder.path()).empty());
    EXPECT_EQ(namesIn(folder.path()).size(), static_cast<std::size_t>(names));
}

TEST_F(PosixFaults, TheLinkFallbackMovesOnlyToAFreeName) {
    writeBytes(folder / "a", {1});
    writeBytes(folder / "b", {2});
    EXPECT_FALSE(platform::moveFileByLink(folder / "a", folder / "b"));
    EXPECT_EQ(readBytes(folder / "a"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(readBytes(folder / "b"), std::vector<std::uint8_t>{2});

    fs::create_directory(folder / "sub");
    EXPECT_FALSE(platform::moveFileByLink(folder / "a", folder / "sub"));

    EXPECT_TRUE(platform::moveFileByLink(folder / "a", folder / "c"));
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_EQ(readBytes(folder / "c"), std::vector<std::uint8_t>{1});
}

// A pipe cannot block the listing or a load: it is neither listed nor read.
TEST_F(PosixFaults, APipeNamedLikeAPresetNeitherHangsNorIsListed) {
    const auto pipePath = folder / "Pipe.vantorixpreset";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    writeBytes(folder / "Real.vantorixpreset", bytesOf(defaults));
    EXPECT_FALSE(platform::isPlainFile(pipePath));

    const int code = inChild([&] {
        ParamSet values = defaults;
        if (loadUserPreset(pipePath, values)) return 1;
        const auto listed = listedUserPresets(folder.path());
        return listed.size() == 1 && listed[0].filename() == "Real.vantorixpreset" ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(PosixFaults, NamesThatAreNotUtf8ShowReplacementCharactersAndStillList) {
    const std::string name = "Bad \xff\xfe name.vantorixpreset";
    writeBytes(folder / name, bytesOf(defaults));
    EXPECT_EQ(platform::displayName(name), u"Bad \ufffd\ufffd name.vantorixpreset");
    struct Case {
        std::string bytes;
        std::u16string want;
    };
    const Case cases[] = {
        {"\xc3\xa9", u"\u00e9"},                            // two-byte sequence
        {"\xf0\x9f\x8e\xb8", u"\U0001F3B8"},                // four bytes: a surrogate pair
        {"\xc0\xaf", u"\ufffd\ufffd"},                      // overlong form of "/"
        {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // an encoded surrogate
        {"\xe2\x82", u"\ufffd\ufffd"},                      // cut short
        {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(platform::displayName(c.bytes), c.want) << c.bytes;
    EXPECT_EQ(listedUserPresets(folder.path()).size(), 1u);
}

}  // namespace
}  // namespace saturate

#endif
