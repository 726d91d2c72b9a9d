// Factory presets named the way hosts write them: by the file name of the installed ".vstpreset"
// ("Drums - Round Bus") as well as by the program list's and the browser's name ("Drums / Round
// Bus"), in every command that takes --preset, as long as the name means one preset only.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "presets/factory_presets.h"
#include "presets/user_preset_file.h"
#include "tests/cli/cli_fixture.h"
#include "vst3/vstpreset/vst_preset.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& file) {
    std::string bytes;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

class PresetNames : public CliTest {
protected:
    // The factory presets installed into the user's host folder, as the release's install does.
    void installFactoryFiles() {
        fs::create_directories(hostPresetFolder());
        for (const auto& entry : fs::directory_iterator(VANTORIX_FACTORY_PRESETS))
            fs::copy_file(entry.path(), hostPresetFolder() / entry.path().filename());
    }
};

// Every factory preset renders the same by both names, with its installed file beside it, and
// exports byte for byte as that file; case is ignored.
TEST_F(PresetNames, TheFileNameAndTheProgramNameRenderTheSameFactoryPreset) {
    installFactoryFiles();
    const fs::path in = standardInput();
    const std::pair<const char*, const char*> forms[] = {{"Drums / Round Bus", "program.wav"},
                                                         {"Drums - Round Bus", "file.wav"},
                                                         {"drums - ROUND bus", "case.wav"}};
    for (const auto& [form, out] : forms) {
        const Result r = run({"render", in.string(), path(out).string(), "--preset", form});
        ASSERT_EQ(r.exitCode, 0) << form << "\n" << r.err;
    }
    const Audio byName = readAudio(path("program.wav"));
    EXPECT_EQ(largestDifference(byName, readAudio(path("file.wav"))), 0.0);
    EXPECT_EQ(largestDifference(byName, readAudio(path("case.wav"))), 0.0);
    EXPECT_GT(largestDifference(byName, readAudio(in)), 0.01);

    for (const FactoryPreset& preset : factoryPresets) {
        const std::u16string file = presetFileName(preset.name);
        const std::string form = fs::path(file).stem().string();
        const fs::path exported = path("exported.vstpreset");
        const Result r = run({"preset", "export", exported.string(), "--preset", form});
        ASSERT_EQ(r.exitCode, 0) << form << "\n" << r.err;
        EXPECT_EQ(fileBytes(exported), fileBytes(fs::path(VANTORIX_FACTORY_PRESETS) / fs::path(file)))
            << form;
        fs::remove(exported);
    }
}

// A file name that also names a user preset, or a host's preset file that is not the installed
// factory file, means two presets: refused with both, nothing written. The program list's name
// still names the factory preset.
TEST_F(PresetNames, AFileNameThatMeansTwoPresetsIsRefusedWithBoth) {
    const fs::path in = standardInput();
    fs::create_directories(presetLibrary());
    ParamSet values = defaults;
    values[drive] = 0.9;
    ASSERT_TRUE(saveUserPreset(presetLibrary() / "Drums - Round Bus.vantorixpreset", values, false));
    const Result ambiguous =
        run({"render", in.string(), path("out.wav").string(), "--preset", "Drums - Round Bus"});
    EXPECT_EQ(ambiguous.exitCode, 1);
    EXPECT_NE(ambiguous.err.find("'Drums - Round Bus' is ambiguous"), std::string::npos) << ambiguous.err;
    EXPECT_NE(ambiguous.err.find("the factory preset 'Drums / Round Bus'"), std::string::npos)
        << ambiguous.err;
    EXPECT_NE(ambiguous.err.find("the user preset '" +
                                 (presetLibrary() / "Drums - Round Bus.vantorixpreset").string()),
              std::string::npos)
        << ambiguous.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
    EXPECT_TRUE(temporaryFiles().empty());

    const Result exact =
        run({"render", in.string(), path("factory.wav").string(), "--preset", "Drums / Round Bus"});
    EXPECT_EQ(exact.exitCode, 0) << exact.err;
    fs::remove(presetLibrary() / "Drums - Round Bus.vantorixpreset");

    // The installed file replaced by the user's own version of the preset.
    fs::create_directories(hostPresetFolder());
    const fs::path mine = hostPresetFolder() / "Drums - Round Bus.vstpreset";
    ASSERT_EQ(run({"preset", "export", mine.string(), "--preset", "Drums / Round Bus", "--set", "Drive=20"})
                  .exitCode,
              0);
    const Result exported =
        run({"preset", "export", path("x.vstpreset").string(), "--preset", "drums - round bus"});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_NE(exported.err.find(mine.string()), std::string::npos) << exported.err;
    EXPECT_FALSE(fs::exists(path("x.vstpreset")));
}

// The program parameter is listed for hosts but is no setting of its own.
TEST_F(PresetNames, TheProgramParameterIsNoSetting) {
    const fs::path in = standardInput();
    const Result r =
        run({"render", in.string(), path("out.wav").string(), "--set", "Factory Preset=Initialize"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("'Factory Preset' chooses a factory preset"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
}

}  // namespace
}  // namespace saturate::clitest
