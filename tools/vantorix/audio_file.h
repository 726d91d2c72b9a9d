// Audio files through libsndfile: the input is read in blocks as doubles; the output is written to a
// temporary file beside its final name and moved into place only when it is complete, so a failed
// or interrupted render never leaves a partial file under the name the user asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sf_private_tag;

namespace saturate::cli {

// The rates the plug-in's processor accepts.
inline constexpr int lowestRate = 8000;
inline constexpr int highestRate = 192000;

// A libsndfile format word (container | sample format) and its readable name.
std::string describeFormat(int format);

class InputAudio {
public:
    // Opens the file and checks that the plug-in can take it: one or two channels and a rate within
    // lowestRate..highestRate. Throws Failure saying what is wrong and what is accepted.
    explicit InputAudio(const std::filesystem::path& path);
    ~InputAudio();
    InputAudio(const InputAudio&) = delete;
    InputAudio& operator=(const InputAudio&) = delete;

    int channels() const noexcept { return channelCount; }
    int sampleRate() const noexcept { return rate; }
    std::int64_t frames() const noexcept { return frameCount; }
    int format() const noexcept { return formatWord; }

    // Reads up to `count` frames, interleaved, into `to`; returns how many were read (fewer only at
    // the end). Throws Failure on a read error.
    std::int64_t read(double* to, std::int64_t count);

private:
    std::filesystem::path file;
    sf_private_tag* handle = nullptr;
    int channelCount = 0, rate = 0, formatWord = 0;
    std::int64_t frameCount = 0;
};

// The format of the output file: the container its extension names (.wav, .flac, .aif/.aiff,
// .ogg), or the input's container when it has no extension. Float samples stay float where the
// container holds them, PCM becomes 24-bit, Ogg is Vorbis. Throws Failure for an extension it does
// not know or a combination libsndfile cannot write.
int outputFormat(const std::filesystem::path& output, int inputFormat, int channels, int sampleRate);

class OutputAudio {
public:
    // Creates the temporary file "<name>.tmp-<pid>" in the output's folder. Throws Failure when the
    // folder does not exist or cannot be written.
    OutputAudio(const std::filesystem::path& path, int format, int channels, int sampleRate);
    // Removes the temporary file unless commit() succeeded.
    ~OutputAudio();
    OutputAudio(const OutputAudio&) = delete;
    OutputAudio& operator=(const OutputAudio&) = delete;

    // Appends interleaved frames. Throws Failure when the disk refuses them.
    void write(const double* from, std::int64_t count);
    // Closes the file and moves it onto the final name. Throws Failure (the temporary is removed).
    void commit();

    // Samples beyond full scale that an integer sample format had to clip.
    std::int64_t clippedSamples() const noexcept { return clipped; }
    const std::filesystem::path& temporaryPath() const noexcept { return temporary; }

private:
    void discard() noexcept;

    std::filesystem::path target, temporary;
    sf_private_tag* handle = nullptr;
    int channelCount = 0;
    bool integerSamples = false, committed = false;
    std::int64_t clipped = 0;
};

}  // namespace saturate::cli
