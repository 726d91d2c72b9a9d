/*
 * Makes repeatable audio, compares files through libsndfile, and runs the command line program in
 * a private folder. SetUp makes that folder, and both the child's redirected output and its HOME
 * and LOCALAPPDATA lie below it. start() spawns the child and finish() reaps it, then reads the
 * two log files; run() is one after the other. The log names are fixed, so a child's output must
 * be collected with finish() before the next start() truncates it.
 */
#include "tests/cli/cli_fixture.h"

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

extern char** environ;

namespace saturate::clitest {

namespace fs = std::filesystem;

Audio testSignal(int channels, int rate, double seconds, int format) {
    Audio audio{channels, rate, format, {}};
    // Rounded, not truncated, so a product just below a whole number keeps its last frame: 0.3 s
    // at 48000 Hz gives 14400 frames.
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * rate));
    std::uint32_t noise = 12345;
    for (std::int64_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / rate;
        // True for the first 10 ms of each 100 ms, about 480 of every 4800 frames at 48 kHz.
        const bool burst = std::fmod(t, 0.1) < 0.01;
        for (int c = 0; c < channels; ++c) {
            // Advances for every sample, inside a burst or not, so the noise at a sample depends
            // only on its position. The unsigned arithmetic wraps at 32 bits by definition.
            noise = noise * 1664525u + 1013904223u;
            // The upper 24 bits scaled to -0.5 up to just below 0.5; times 0.2 a burst adds at
            // most 0.1 to tones that reach at most 0.5.
            const double white = static_cast<double>(noise >> 8) / double(1 << 24) - 0.5;
            const double tone = 0.35 * std::sin(2 * std::numbers::pi * (110.0 + 3.0 * c) * t) +
                                0.15 * std::sin(2 * std::numbers::pi * (1870.0 - 50.0 * c) * t);
            audio.samples.push_back(tone + (burst ? 0.2 * white : 0.0));
        }
    }
    return audio;
}

void writeAudio(const fs::path& file, const Audio& audio) {
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.rate;
    info.format = audio.format;
    SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
    // ASSERT leaves only this function, so the calling test goes on after a failed open.
    ASSERT_NE(handle, nullptr) << file << ": " << sf_strerror(nullptr);
    EXPECT_EQ(sf_writef_double(handle, audio.samples.data(), audio.frames()), audio.frames());
    EXPECT_EQ(sf_close(handle), 0);
}

Audio readAudio(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (!handle) {
        // A function that returns a value cannot use ASSERT. The empty Audio keeps its default of
        // two channels, so frames() gives 0 and does not divide by zero.
        ADD_FAILURE() << "cannot read " << file << ": " << sf_strerror(nullptr);
        return {};
    }
    Audio audio{info.channels, info.samplerate, info.format,
                std::vector<double>(static_cast<std::size_t>(info.frames * info.channels))};
    EXPECT_EQ(sf_readf_double(handle, audio.samples.data(), info.frames), info.frames);
    sf_close(handle);
    return audio;
}

double largestDifference(const Audio& a, const Audio& b) {
    if (a.channels != b.channels || a.samples.size() != b.samples.size())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        worst = std::max(worst, std::abs(a.samples[i] - b.samples[i]));
    return worst;
}

void CliTest::SetUp() {
    // mkdtemp writes the chosen name over the Xs, so the pattern has to be a string of our own.
    // The folder member is set only after success, which is what TearDown tests.
    std::string pattern = (fs::temp_directory_path() / "vantorix-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    fs::create_directories(folder / "logs");
}

void CliTest::TearDown() {
    std::error_code error;
    if (!folder.empty()) fs::remove_all(folder, error);
}

fs::path CliTest::presetLibrary() const { return folder / "appdata" / "DUNVESK" / "VANTORIX" / "Presets"; }

fs::path CliTest::hostPresetFolder() const {
    return folder / "home" / ".vst3" / "presets" / "DUNVESK" / "VESKaudio VANTORIX";
}

// The words and variables are complete before pointers into them are taken, because a growing
// vector would move its strings and leave argv or envp dangling. Both arrays end with a null
// pointer, as posix_spawn requires.
pid_t CliTest::start(const std::vector<std::string>& args) const {
    std::vector<std::string> words{VANTORIX_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables;
    // The inherited values are dropped first, so the child sees one entry of each name and not the
    // developer's own folders.
    for (char** v = environ; *v; ++v)
        if (std::string_view(*v).rfind("LOCALAPPDATA=", 0) != 0 &&
            std::string_view(*v).rfind("HOME=", 0) != 0)
            variables.emplace_back(*v);
    variables.push_back("LOCALAPPDATA=" + (folder / "appdata").string());
    variables.push_back("HOME=" + (folder / "home").string());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = (folder / "logs" / "out.txt").string(),
                      err = (folder / "logs" / "err.txt").string();
    // Files instead of pipes: the child cannot block on a full pipe while nobody reads, and a test
    // may leave it running before finish().
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    // posix_spawn returns the error number itself and not -1, so any nonzero result is a failure.
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0) << "cannot start " << VANTORIX_CLI;
    return failed ? -1 : child;
}

Result CliTest::finish(pid_t child) const {
    Result result;
    // A child that never started keeps the exit code -1, which matches no code a test expects.
    if (child < 0) return result;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    result.out = slurp(folder / "logs" / "out.txt");
    result.err = slurp(folder / "logs" / "err.txt");
    return result;
}

Result CliTest::run(const std::vector<std::string>& args) const { return finish(start(args)); }

std::vector<std::string> CliTest::temporaryFiles() const {
    std::vector<std::string> found;
    // Looks at the top level only and finds the pattern anywhere in a name, so the logs subfolder
    // is not searched.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

fs::path CliTest::standardInput() {
    const fs::path file = path("input.wav");
    writeAudio(file, testSignal(2, 48000, 0.3, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    return file;
}

}  // namespace saturate::clitest
