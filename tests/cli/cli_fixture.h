// What the end-to-end tests of the vantorix command share: a temporary folder per test, running
// the built executable as a child process, and making and reading audio files with libsndfile.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace saturate::clitest {

// Interleaved samples of a whole file.
struct Audio {
    int channels = 2;
    int rate = 48000;
    int format = 0;  // libsndfile format word
    std::vector<double> samples;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
    double at(std::int64_t frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }
};

// A deterministic test signal: two tones per channel and short noise bursts, peaks near 0.6.
Audio testSignal(int channels, int rate, double seconds, int format);

void writeAudio(const std::filesystem::path& file, const Audio& audio);
// Fails the test (and returns an empty Audio) when the file cannot be read.
Audio readAudio(const std::filesystem::path& file);

// Largest absolute difference between two files' samples; infinity when their shapes differ.
double largestDifference(const Audio& a, const Audio& b);

struct Result {
    int exitCode = -1;  // 128 + the signal for a child ended by a signal
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in this test's folder.
    std::filesystem::path path(const std::string& name) const { return folder / name; }
    // Runs vantorix with these arguments and waits for it. LOCALAPPDATA and HOME point into the
    // test's folder, so the user preset library and the user's host preset folder are the test's own.
    Result run(const std::vector<std::string>& args) const;
    // Starts vantorix without waiting; finish() waits and collects what it printed.
    pid_t start(const std::vector<std::string>& args) const;
    Result finish(pid_t child) const;

    // The user preset library folder the child sees.
    std::filesystem::path presetLibrary() const;
    // The user's folder of VST 3 preset files the child sees (below its HOME).
    std::filesystem::path hostPresetFolder() const;
    // Names in the test's folder that start with a leftover temporary output's pattern.
    std::vector<std::string> temporaryFiles() const;
    // The stereo float input most tests use: 0.3 s at 48 kHz.
    std::filesystem::path standardInput();

    std::filesystem::path folder;
};

}  // namespace saturate::clitest
