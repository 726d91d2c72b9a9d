/*
 * Reads and writes sound files through libsndfile and reports failures as Failure with a message
 * for the user. InputAudio checks the file on opening and then hands out its frames in order.
 * outputFormat picks a container and sample format, which OutputAudio takes as given and uses for
 * a temporary file. Calls to write come first and commit last: only commit gives the file its
 * final name, and any other end of a constructed OutputAudio goes through discard, which closes
 * and removes the temporary.
 */
#include "tools/vantorix/audio_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <system_error>

#include "tools/vantorix/failure.h"
#include "tools/vantorix/text.h"

namespace saturate::cli {
namespace {

namespace fs = std::filesystem;

struct Container {
    const char* extension;
    int major;
};

constexpr std::array<Container, 7> containers{{
    {".wav", SF_FORMAT_WAV},
    {".wave", SF_FORMAT_WAV},
    {".flac", SF_FORMAT_FLAC},
    {".aif", SF_FORMAT_AIFF},
    {".aiff", SF_FORMAT_AIFF},
    {".ogg", SF_FORMAT_OGG},
    {".oga", SF_FORMAT_OGG},
}};

// Text for messages only; the lookups use the table above, so a new container has to be added in
// both places.
constexpr char acceptedExtensions[] = ".wav, .flac, .aif or .aiff, .ogg";

std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    return text.append(path.string()).append(1, '\'');
}

// Serves containers and sample formats alike, given one part of the format word at a time. The
// handle may be null because the query concerns the library, not an open file.
std::string formatName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return "unknown";
    return info.name;
}

bool isFloat(int subtype) noexcept { return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE; }

// Vorbis is neither integer nor float here, so Ogg output counts no clipped samples.
bool isInteger(int subtype) noexcept {
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return true;
    default:
        return false;
    }
}

// Asks libsndfile about the combination without creating a file; channels and rate count as well
// as the format.
bool canWrite(int format, int channels, int rate) noexcept {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    return sf_format_check(&info) != 0;
}

}  // namespace

std::string describeFormat(int format) {
    return formatName(format & SF_FORMAT_TYPEMASK) + ", " + formatName(format & SF_FORMAT_SUBMASK);
}

InputAudio::InputAudio(const fs::path& path) : file(path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) throw Failure("cannot read " + quoted(path) + ": there is no such file");
    if (fs::is_directory(status))
        throw Failure("cannot read " + quoted(path) + ": it is a folder, not an audio file");

    // libsndfile expects the format field to be zero when it opens an ordinary file for reading,
    // so the braces matter.
    SF_INFO info{};
    handle = sf_open(path.c_str(), SFM_READ, &info);
    if (!handle) {
        // The library's reason may end with its own full stop.
        std::string reason = sf_strerror(nullptr);
        while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
        throw Failure("cannot read " + quoted(path) + ": " + reason +
                      ". Accepted are the formats libsndfile reads: WAV, FLAC, AIFF, Ogg Vorbis and more, "
                      "mono or stereo");
    }
    channelCount = info.channels;
    rate = info.samplerate;
    formatWord = info.format;
    frameCount = info.frames;
    if (channelCount < 1 || channelCount > 2) {
        // No destructor runs for an object whose constructor throws, so the handle is closed by
        // hand here and in the rate check below.
        sf_close(handle);
        handle = nullptr;
        throw Failure(quoted(path) + " has " + std::to_string(channelCount) +
                      " channels; the plug-in processes mono or stereo audio only (1 or 2 channels). "
                      "Mix it down or split it into mono or stereo files first");
    }
    if (rate < lowestRate || rate > highestRate) {
        sf_close(handle);
        handle = nullptr;
        throw Failure(quoted(path) + " has a sample rate of " + std::to_string(rate) +
                      " Hz; the plug-in accepts " + std::to_string(lowestRate) + " to " +
                      std::to_string(highestRate) + " Hz. Resample the file first");
    }
}

InputAudio::~InputAudio() {
    if (handle) sf_close(handle);
}

std::int64_t InputAudio::read(double* to, std::int64_t count) {
    const sf_count_t got = sf_readf_double(handle, to, count);
    // A short count means either the end of the file or an error, and only sf_error tells them
    // apart. Counts are in frames: 512 stereo frames need room for 1024 doubles.
    if (got < count && sf_error(handle) != SF_ERR_NO_ERROR)
        throw Failure("cannot read " + quoted(file) + ": " + sf_strerror(handle));
    return got;
}

int outputFormat(const fs::path& output, int inputFormat, int channels, int sampleRate) {
    const std::string extension = output.extension().string();
    int major = 0;
    if (extension.empty()) {
        // Zero stands for no match. An input that libsndfile can read but whose container is not
        // in the table ends in the failure below.
        for (const Container& c : containers)
            if (c.major == (inputFormat & SF_FORMAT_TYPEMASK)) major = c.major;
        if (!major)
            throw Failure("cannot tell the format of the output " + quoted(output) +
                          " from its name: give it one of the extensions " + acceptedExtensions);
    } else {
        for (const Container& c : containers)
            if (sameIgnoringCase(extension, c.extension)) major = c.major;
        if (!major)
            throw Failure("cannot write " + quoted(output) + ": the extension '" + extension +
                          "' names no format vantorix writes; use " + acceptedExtensions);
    }

    const int subtype = inputFormat & SF_FORMAT_SUBMASK;
    // Integer input of any depth becomes 24-bit, so a 16-bit WAV written to .aiff gives 24-bit
    // AIFF. Float input keeps its own type if the container takes it: it stays float in .wav but
    // falls back to 24-bit in .flac.
    int format = major | SF_FORMAT_PCM_24;
    if (major == SF_FORMAT_OGG)
        format = major | SF_FORMAT_VORBIS;
    else if (isFloat(subtype) && canWrite(major | subtype, channels, sampleRate))
        format = major | subtype;
    if (!canWrite(format, channels, sampleRate))
        throw Failure("cannot write " + quoted(output) + " as " + describeFormat(format) + " with " +
                      std::to_string(channels) + " channel(s) at " + std::to_string(sampleRate) +
                      " Hz; choose another of " + acceptedExtensions);
    return format;
}

OutputAudio::OutputAudio(const fs::path& path, int format, int channels, int sampleRate)
    : target(path), channelCount(channels), integerSamples(isInteger(format & SF_FORMAT_SUBMASK)) {
    std::error_code error;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, error))
        throw Failure("cannot write " + quoted(path) + ": the folder " + quoted(folder) +
                      " does not exist; create it first or choose another output path");
    // Checked now, because otherwise the rename in commit would be the first step to fail, after
    // the whole render.
    if (fs::is_directory(path, error))
        throw Failure("cannot write " + quoted(path) + ": it is a folder; give a file name such as " +
                      quoted(path / "out.wav"));
    // Sharing the target's folder lets commit rename the file instead of copying it between file
    // systems. For mix.wav in process 4242 the name is mix.wav.tmp-4242; the format comes from
    // info, so the changed ending does not matter.
    temporary = folder / (path.filename().string() + ".tmp-" + std::to_string(::getpid()));

    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    handle = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!handle) {
        const std::string reason = sf_strerror(nullptr);
        // The destructor will not run after this throw, and the failed open may already have
        // created the file.
        fs::remove(temporary, error);
        throw Failure("cannot write " + quoted(path) + ": " + reason +
                      "; check that its folder is writable and has space");
    }
    // Integer formats clip what lies beyond full scale instead of wrapping round.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

OutputAudio::~OutputAudio() {
    if (!committed) discard();
}

// Can run twice, as it does when write or commit fails and the destructor follows: the handle is
// null by then, and removing a file that is gone is no error.
void OutputAudio::discard() noexcept {
    if (handle) sf_close(handle);
    handle = nullptr;
    std::error_code error;
    if (!temporary.empty()) fs::remove(temporary, error);
}

void OutputAudio::write(const double* from, std::int64_t count) {
    // Counts single samples, not frames, and leaves out values of exactly 1.0 or -1.0.
    if (integerSamples)
        for (std::int64_t i = 0; i < count * channelCount; ++i)
            if (std::abs(from[i]) > 1.0) ++clipped;
    if (sf_writef_double(handle, from, count) != count) {
        // Copied before discard closes the handle that the message belongs to.
        const std::string reason = sf_strerror(handle);
        discard();
        throw Failure("cannot write " + quoted(target) + ": " + reason + "; nothing was written");
    }
}

void OutputAudio::commit() {
    // Closing finishes the file, so its result matters as much as that of a write. The handle is
    // cleared before the check, or discard would close it a second time.
    const int closed = sf_close(handle);
    handle = nullptr;
    if (closed != 0) {
        discard();
        throw Failure("cannot finish " + quoted(target) + ": " + sf_error_number(closed) +
                      "; nothing was written");
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        discard();
        throw Failure("cannot write " + quoted(target) + ": " + error.message() + "; nothing was written");
    }
    // Set only after the rename has worked; until then the destructor removes the temporary.
    committed = true;
}

}  // namespace saturate::cli
