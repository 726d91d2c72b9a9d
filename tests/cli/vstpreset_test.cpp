// VST 3 preset files (.vstpreset) on the command line: a file a host saved loads into the state it
// describes, exported files load back into the same sound, broken files are refused with nothing
// written, and the user's host preset folder is listed and searched by name.
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "params/state_codec.h"
#include "presets/factory_presets.h"
#include "presets/user_preset_file.h"
#include "tests/cli/cli_fixture.h"
#include "vst3/vstpreset/vst_preset.h"

namespace saturate::clitest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The file has just two chunks, Comp and Cont, so it carries no meta-info name; tests that expect
// a name for it expect its file stem, high-cut-0.5125.
const fs::path hostSaved = fs::path(VANTORIX_FIXTURES) / "host-saved" / "high-cut-0.5125.vstpreset";

// Reads through the raw stream buffer, so white space and zero bytes are kept. A file that cannot
// be opened gives an empty vector and no error, which is why callers check the exit code, the
// existence or the size first.
Bytes fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncation matters when the target exists: a shorter file must not keep the tail of a longer
// one.
void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string narrow(std::u16string_view text) { return utf8(text); }

// Overwrites eight bytes in place, least significant first, the byte order of the preset
// container. 4096 is 0x1000, so the bytes become 00 10 followed by six zeros. The value is made
// unsigned before the shift, and nothing is resized: the caller must make sure that at + 8 lies
// within the vector.
void putInt64(Bytes& bytes, std::size_t at, std::int64_t value) {
    for (std::size_t k = 0; k < 8; ++k)
        bytes[at + k] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * k));
}

// The host-saved file's layout: list at 200, Comp at 48 (76 bytes), Cont at 124 (76 bytes).
constexpr std::size_t listAt = 200, compEntry = 208, contEntry = 228, compAt = 48, contAt = 124;

// The label with its two spaces is 10 characters long. For "settings  Drive 9" at offset 0 the
// newline is at 17, so 17 - 0 - 10 = 7 characters, "Drive 9", are returned. Without a newline the
// count is huge and substr stops at the end of the text; without the label the result is empty.
std::string settingsLine(const std::string& out) {
    const std::size_t at = out.find("settings  ");
    return at == std::string::npos ? "" : out.substr(at + 10, out.find('\n', at) - at - 10);
}

TEST_F(CliTest, HostSavedFileLoadsIntoTheStateItDescribes) {
    const fs::path in = standardInput();
    const Result r =
        run({"render", in.string(), path("out.wav").string(), "--preset-file", hostSaved.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole line is compared, so a second setting that differs from its default would fail
    // here too. The stale controller value would show up as another frequency.
    EXPECT_EQ(settingsLine(r.out), "preset 'high-cut-0.5125'; High Cut Frequency 6324.56 Hz") << r.out;

    // Saved again, both halves hold exactly the processor's block of the file: the controller's
    // stale block (High Cut Frequency 0) does not win over what the processor plays.
    const Result saved =
        run({"preset", "export", path("again.vstpreset").string(), "--preset-file", hostSaved.string()});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    // Both files are decoded again from disk, so the comparison covers what was really written and
    // not what the command held in memory.
    const auto original = decodeVstPreset(fileBytes(hostSaved));
    const auto again = decodeVstPreset(fileBytes(path("again.vstpreset")));
    ASSERT_TRUE(original && again);
    const Bytes& component = original->chunk(componentChunk)->bytes;
    EXPECT_EQ(again->chunk(componentChunk)->bytes, component);
    const Bytes& edit = again->chunk(controllerChunk)->bytes;
    // This check is fatal because the next lines slice the bytes at paramBlockSize; a shorter
    // chunk would make the iterator range and the subspan invalid.
    ASSERT_EQ(edit.size(), paramBlockSize + titleBlockSize);
    EXPECT_EQ(Bytes(edit.begin(), edit.begin() + paramBlockSize), component);
    std::u16string title;
    // The controller chunk is the parameter block followed directly by the title block, so the
    // title is decoded from the bytes after paramBlockSize. The fixture's own Cont chunk has no
    // room for a title, so this one was added by the export.
    ASSERT_TRUE(decodeTitleBlock(std::span(edit).subspan(paramBlockSize), title));
    EXPECT_EQ(title, u"high-cut-0.5125");
}

// The reference is a new instance given only High Cut Frequency = 0.5125 (as the single-precision
// value the file stores), through the plug-in's own preset file.
TEST_F(CliTest, HostSavedFileRendersAsANewInstanceWithItsOneValue) {
    const fs::path in = standardInput();
    ParamSet values = defaults;
    values[highCutFrequency] = 0.5125;
    ASSERT_TRUE(saveUserPreset(path("one.vantorixpreset"), values, false));
    // Both processing precisions are run, since a difference in how the value is loaded could stay
    // hidden in one of them. The same output names are used again in the second round.
    for (const char* bits : {"32", "64"}) {
        const Result file = run({"render", in.string(), path("file.wav").string(), "--preset-file",
                                 hostSaved.string(), "--precision", bits});
        ASSERT_EQ(file.exitCode, 0) << file.err;
        const Result one = run({"render", in.string(), path("one.wav").string(), "--preset-file",
                                path("one.vantorixpreset").string(), "--precision", bits});
        ASSERT_EQ(one.exitCode, 0) << one.err;
        const Audio a = readAudio(path("file.wav")), b = readAudio(path("one.wav"));
        // The tolerance is exactly zero: both routes must end at the same stored value, and a
        // rounding difference in the frequency would already change samples.
        EXPECT_EQ(largestDifference(a, b), 0.0) << bits << "-bit";
        // Guards the comparison above, which would also hold if both renders had ignored their
        // preset and passed the input through.
        EXPECT_GT(largestDifference(a, readAudio(in)), 0.01) << "the cut is heard";
    }
}

// One way to choose a sound on the command line. The name becomes part of the test name, so it
// must be unique and made of letters and digits.
struct RoundTrip {
    const char* name;
    std::vector<std::string> args;  // preset options; "{fixture}" is the host-saved file
};

// The rows cover a preset alone, a preset with changes on top, a preset from the user's library, a
// file, and settings without a preset. The same options go to both the export and the direct
// render, so a row needs no expected values.
const RoundTrip roundTrips[] = {
    {"FactoryPreset", {"--preset", "Drums / Round Bus"}},
    {"FactoryPresetWithSettings",
     {"--preset", "Vocal / Edge Send", "--set", "Drive=20", "--set", "Colour=Tape"}},
    {"UserPreset", {"--preset", "Crunch Box"}},
    {"HostSavedFile", {"--preset-file", "{fixture}"}},
    {"NoPreset", {"--set", "Tone=7", "--set", "Low Cut Frequency=120 Hz"}},
};

class ExportedPresets : public CliTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The library folder must exist before the preset is saved into it. It is filled for every
        // row, although just the UserPreset row asks for Crunch Box.
        fs::create_directories(presetLibrary());
        ParamSet values = defaults;
        values[drive] = 0.8;
        values[colour] = 4.0 / 6.0;
        ASSERT_TRUE(saveUserPreset(presetLibrary() / "Crunch Box.vantorixpreset", values, false));
    }

    // Puts the row's options behind the given command and its positional arguments. The
    // placeholder is replaced only where it is the entire argument; text that merely contains it
    // is passed on unchanged.
    std::vector<std::string> with(std::vector<std::string> head) const {
        for (std::string arg : GetParam().args) head.push_back(arg == "{fixture}" ? hostSaved.string() : arg);
        return head;
    }
};

// Export, then render with the file: the same samples as rendering with the options themselves.
TEST_P(ExportedPresets, RenderLikeTheOptionsTheyWereExportedWith) {
    const fs::path in = standardInput();
    const Result exported = run(with({"preset", "export", path("p.vstpreset").string()}));
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const Result direct = run(with({"render", in.string(), path("direct.wav").string()}));
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    // This run gets none of the row's options, so whatever it plays must have come out of the
    // exported file.
    const Result viaFile = run(
        {"render", in.string(), path("file.wav").string(), "--preset-file", path("p.vstpreset").string()});
    ASSERT_EQ(viaFile.exitCode, 0) << viaFile.err;
    // Zero tolerance holds only if the direct render uses values that survive the file's single
    // precision unchanged.
    EXPECT_EQ(largestDifference(readAudio(path("direct.wav")), readAudio(path("file.wav"))), 0.0);
    EXPECT_TRUE(temporaryFiles().empty());
}

// The generator turns each row's name into the test suffix, so a failure reads as
// RenderLikeTheOptionsTheyWereExportedWith/UserPreset and not as an index.
INSTANTIATE_TEST_SUITE_P(Cli, ExportedPresets, ::testing::ValuesIn(roundTrips),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CliTest, ExportedFactoryPresetsAreTheInstalledFilesByteForByte) {
    for (const FactoryPreset& preset : factoryPresets) {
        const std::string name = narrow(preset.name);
        // The same output path serves every preset, so from the second round on each export also
        // has to replace the file of the round before.
        const fs::path out = path("export.vstpreset");
        const Result r = run({"preset", "export", out.string(), "--preset", name});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        const fs::path installed = fs::path(VANTORIX_FACTORY_PRESETS) / fs::path(presetFileName(preset.name));
        // Without this check a missing installed file would read as empty bytes and be reported as
        // a content difference.
        ASSERT_TRUE(fs::exists(installed)) << installed;
        // Comparing bytes and not decoded values ties the installed files to the exporter: a
        // change in chunk order, meta-info text or number formatting fails here until both agree
        // again.
        EXPECT_EQ(fileBytes(out), fileBytes(installed)) << name;
    }
}

// A preset file never switches Bypass or Oversampling: what the command line says stays.
TEST_F(CliTest, PresetFileKeepsBypassAndOversamplingAndSetsApplyAfterIt) {
    const fs::path in = standardInput();
    // Bypass is exported as On on purpose. If the file could switch it, the render through the
    // file would come out unprocessed and differ from the direct one.
    const Result exported = run({"preset", "export", path("p.vstpreset").string(), "--preset",
                                 "Texture / Push Hard", "--set", "Bypass=On", "--set", "Oversampling=1x"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Drive=9 is given next to the file and must win over the Drive value stored in it; the direct
    // render below applies the same change to the factory preset.
    const Result viaFile = run({"render", in.string(), path("file.wav").string(), "--preset-file",
                                path("p.vstpreset").string(), "--set", "Drive=9"});
    ASSERT_EQ(viaFile.exitCode, 0) << viaFile.err;
    const Result direct = run({"render", in.string(), path("direct.wav").string(), "--preset",
                               "Texture / Push Hard", "--set", "Drive=9"});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    EXPECT_EQ(largestDifference(readAudio(path("direct.wav")), readAudio(path("file.wav"))), 0.0);
    // Equal samples could hide a switch that happens to make no audible difference, so the printed
    // settings must not mention either parameter.
    EXPECT_EQ(viaFile.out.find("Bypass"), std::string::npos) << viaFile.out;
    EXPECT_EQ(viaFile.out.find("Oversampling"), std::string::npos) << viaFile.out;
}

// One way to damage a good file. The edit is a plain function pointer, so the lambdas in the table
// cannot capture anything; each fragment in message must occur in the error output.
struct BrokenFile {
    const char* name;
    void (*edit)(Bytes& file);
    std::vector<std::string> message;
};

// A list entry is a 4-byte ID, an 8-byte offset and an 8-byte size, so + 4 hits the offset and +
// 12 the size. Nine entries would end at 208 + 9 * 20 = 388, past the 248 bytes; a 76-byte chunk
// moved to 200 would end at 276. The two refused states keep the container valid and change a byte
// inside a chunk, so the fault is found by the plug-in and not by the file decoder.
const BrokenFile brokenFiles[] = {
    {"OtherClassId", [](Bytes& f) { f[8] = f[8] == '0' ? '1' : '0'; }, {"for another plug-in", "class ID"}},
    {"TruncatedHeader", [](Bytes& f) { f.resize(30); }, {"ends inside its 48-byte header"}},
    {"ListOutsideTheFile", [](Bytes& f) { putInt64(f, 40, 4096); }, {"chunk list points outside the file"}},
    {"ListRunsPastTheEnd", [](Bytes& f) { f[listAt + 4] = 9; }, {"chunk list runs past the end of the file"}},
    {"ChunkOutsideTheFile",
     [](Bytes& f) { putInt64(f, compEntry + 4, 200); },
     {"a chunk in its list points outside the file"}},
    {"ChunkSizeOutsideTheFile",
     [](Bytes& f) { putInt64(f, contEntry + 12, std::int64_t{1} << 40); },
     {"a chunk in its list points outside the file"}},
    {"NoComponentState", [](Bytes& f) { f[compEntry] = 'X'; }, {"no Comp chunk"}},
    {"ComponentStateRefused",
     [](Bytes& f) { f[compAt + 3] = '9'; },
     {"cannot be loaded", "processor refused the component state"}},
    {"ControllerStateRefused",
     [](Bytes& f) { f[contAt + 3] = '9'; },
     {"cannot be loaded", "controller refused"}},
};

class BrokenFiles : public CliTest, public ::testing::WithParamInterface<BrokenFile> {};

// Refused by render, export and snapshot (with an X server) alike: the message names the file and the fault,
// and nothing is written.
TEST_P(BrokenFiles, AreRefusedWithNothingWritten) {
    const fs::path in = standardInput();
    Bytes file = fileBytes(hostSaved);
    // The edits write to fixed offsets without bounds checks, so the layout is confirmed first:
    // the list at 200, its 8-byte head and two 20-byte entries make 248.
    ASSERT_EQ(file.size(), 248u);
    GetParam().edit(file);
    const fs::path broken = path("Broken Preset.vstpreset");
    writeBytes(broken, file);
    std::vector<std::vector<std::string>> commands{
        {"render", in.string(), path("out.wav").string(), "--preset-file", broken.string()},
        {"preset", "export", path("out.vstpreset").string(), "--preset-file", broken.string()}};
    // The snapshot command needs a display, so it joins the list only when DISPLAY is set and not
    // empty; elsewhere the other two commands are still tested.
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        commands.push_back({"snapshot", path("out.png").string(), "--preset-file", broken.string()});
    for (const auto& command : commands) {
        const Result r = run(command);
        // Exit code 1 stands for input that could not be used; a wrongly formed command line gives
        // 2, as in ExportNeedsAVstpresetName.
        EXPECT_EQ(r.exitCode, 1) << command[0] << ": " << r.err;
        EXPECT_NE(r.err.find(broken.string()), std::string::npos) << r.err;
        for (const std::string& part : GetParam().message)
            EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
    }
    // Checked once after all commands, because each one writes to a name of its own.
    EXPECT_FALSE(fs::exists(path("out.wav")));
    EXPECT_FALSE(fs::exists(path("out.vstpreset")));
    EXPECT_FALSE(fs::exists(path("out.png")));
    EXPECT_TRUE(temporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Cli, BrokenFiles, ::testing::ValuesIn(brokenFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CliTest, ExportNeedsAVstpresetName) {
    const Result r = run({"preset", "export", path("out.wav").string(), "--preset", "Initialize"});
    // Initialize is a valid preset, so the output name is the only reason to refuse. It is treated
    // as a usage error, and the export must not fall back to another file type.
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("must end in .vstpreset"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(path("out.wav")));
}

// An export replaces an earlier file as a whole.
TEST_F(CliTest, ExportReplacesAnEarlierFile) {
    // Three bytes that are no preset at all: the export must neither read the old content nor
    // refuse because of it.
    writeBytes(path("p.vstpreset"), Bytes{'o', 'l', 'd'});
    const Result r = run({"preset", "export", path("p.vstpreset").string(), "--preset", "Initialize"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto file = decodeVstPreset(fileBytes(path("p.vstpreset")));
    ASSERT_TRUE(file);
    // The decoder has already proved the file well formed; the Name entry shows that it holds the
    // new preset and not just any valid content.
    const PresetChunk* info = file->chunk(metaInfoChunk);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(metaInfoValue(std::string(info->bytes.begin(), info->bytes.end()), "Name"), "Initialize");
    EXPECT_TRUE(temporaryFiles().empty());
}

// The user's host folder (below a scratch HOME): files are listed by their meta-info name, else
// their file name, subfolders included; a broken or foreign file is shown as skipped; render finds
// them by name after the factory and user presets.
TEST_F(CliTest, PresetsListsTheUsersHostFolderAndRenderFindsItsFilesByName) {
    fs::create_directories(hostPresetFolder() / "Mine");
    // The file is called saved but its meta-info name is the factory preset's, so the listing
    // below can tell which of the two it uses. Drive=17 marks this copy, so that it can be told
    // from the factory preset of the same name.
    const Result exported =
        run({"preset", "export", (hostPresetFolder() / "Mine" / "saved.vstpreset").string(), "--preset",
             "Bass / Diode Grind", "--set", "Drive=17"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    fs::copy_file(hostSaved, hostPresetFolder() / "Soft Top.vstpreset");
    Bytes foreign = fileBytes(hostSaved);
    // Byte 9 lies within the class ID, which starts at 8. The container stays well formed, but the
    // file no longer belongs to this plug-in.
    foreign[9] = 'X';
    writeBytes(hostPresetFolder() / "Other.vstpreset", foreign);

    const Result listed = run({"presets"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // The count is 2 with three files in the folder: the skipped one is not counted.
    EXPECT_NE(
        listed.out.find("VST 3 presets (.vstpreset), user folder " + hostPresetFolder().string() + " (2)"),
        std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("  Bass / Diode Grind  [Mine/saved.vstpreset]"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("  Soft Top  [Soft Top.vstpreset]"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("skipped Other.vstpreset: it is not a usable VST 3 preset"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("system folder /usr/share/vst3/presets/DUNVESK/VESKaudio VANTORIX"),
              std::string::npos)
        << listed.out;

    const fs::path in = standardInput();
    // The name is given in lower case while the file is called Soft Top, so the search must ignore
    // case.
    const Result byName = run({"render", in.string(), path("name.wav").string(), "--preset", "soft top"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    const Result byFile =
        run({"render", in.string(), path("file.wav").string(), "--preset-file", hostSaved.string()});
    ASSERT_EQ(byFile.exitCode, 0) << byFile.err;
    EXPECT_EQ(largestDifference(readAudio(path("name.wav")), readAudio(path("file.wav"))), 0.0);

    // The factory preset of the same name comes first.
    const Result factory =
        run({"render", in.string(), path("factory.wav").string(), "--preset", "Bass / Diode Grind"});
    ASSERT_EQ(factory.exitCode, 0) << factory.err;
    // Drive 17 in the output would mean that the user's file had been taken in place of the
    // factory preset.
    EXPECT_EQ(factory.out.find("Drive 17"), std::string::npos) << factory.out;

    const Result unknown = run({"render", in.string(), path("none.wav").string(), "--preset", "Hard Top"});
    EXPECT_EQ(unknown.exitCode, 1);
    // The error for an unknown name has to mention this preset, so names from the host folder take
    // part in the message too.
    EXPECT_NE(unknown.err.find("'Soft Top' (.vstpreset)"), std::string::npos) << unknown.err;
    EXPECT_FALSE(fs::exists(path("none.wav")));
}

}  // namespace
}  // namespace saturate::clitest
