/*
 * Pushes an input file through the plug-in block by block and sums up what went in and what came
 * out. resolveAutomation comes first and turns the text lines into points sorted by frame; the
 * loop in render depends on that order, as it walks them once. For each block render reads input,
 * queues the changes that fall due, processes, drops the leading latency and writes the rest,
 * while the levels, meters and progress bar follow along. A Failure inside the loop leaves before
 * the output is committed. requestStop shares one atomic flag with the loop, which looks at it
 * once per block.
 */
#include "tools/vantorix/render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "tools/vantorix/failure.h"
#include "tools/vantorix/text.h"

namespace saturate::cli {
namespace {

// Atomic because a signal handler may set it while the loop reads it. It is not cleared again, so
// once it is set a later render also stops at its first block.
std::atomic<bool> stopRequested{false};

constexpr int interruptedExit = 130;
// The meters are read between blocks, at most once per this much audio; the processor publishes
// them at the end of each block, and they decay with a 42 ms release in between.
constexpr double meterPollSeconds = 0.005;

// Running totals over interleaved samples, all channels together, so rms() is one figure for the
// whole signal. Samples 0.5 and -0.5 give peak 0.5, energy 0.5, count 2 and an RMS of 0.5; without
// samples the RMS is 0, not a division by zero.
struct Level {
    double peak = 0.0, energy = 0.0;
    std::int64_t count = 0;

    void add(const double* samples, std::int64_t n) noexcept {
        for (std::int64_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::abs(samples[i]));
            energy += samples[i] * samples[i];
        }
        count += n;
    }
    double rms() const noexcept { return count > 0 ? std::sqrt(energy / static_cast<double>(count)) : 0.0; }
};

class ProgressBar {
public:
    ProgressBar(bool shown, std::int64_t total, double rate)
        : visible(shown), frames(total), sampleRate(rate) {}
    // Runs when an exception unwinds the render too, so an error message does not land behind a
    // half-drawn bar.
    ~ProgressBar() { clear(); }

    void update(std::int64_t done) {
        if (!visible || frames <= 0) return;
        const int percent = static_cast<int>(100 * std::min(done, frames) / frames);
        // Redrawing only when the whole percentage changes keeps small blocks from flooding the
        // terminal. At 50 % the bar fills 50 * 30 / 100 = 15 of its 30 cells.
        if (percent == lastPercent) return;
        lastPercent = percent;
        constexpr int width = 30;
        char bar[width + 1];
        for (int i = 0; i < width; ++i) bar[i] = i < percent * width / 100 ? '#' : '.';
        bar[width] = 0;
        std::fprintf(stderr, "\rrendering [%s] %3d%%  %.1f of %.1f s", bar, percent,
                     static_cast<double>(std::min(done, frames)) / sampleRate,
                     static_cast<double>(frames) / sampleRate);
        std::fflush(stderr);
    }
    void clear() {
        if (!visible || lastPercent < 0) return;
        std::fprintf(stderr, "\r%70s\r", "");
        std::fflush(stderr);
        // Marks the line as empty, so the destructor does nothing after an explicit clear.
        lastPercent = -1;
    }

private:
    bool visible;
    std::int64_t frames;
    double sampleRate;
    int lastPercent = -1;
};

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

}  // namespace

void requestStop() noexcept { stopRequested.store(true); }

// The points keep the addresses of the host's parameter entries, so the host must outlive them.
std::vector<AutomationPoint> resolveAutomation(const std::vector<AutomationLine>& lines,
                                               const std::string& name, const PluginHost& host,
                                               const InputAudio& input) {
    std::vector<AutomationPoint> points;
    const double length = static_cast<double>(input.frames()) / input.sampleRate();
    for (const AutomationLine& line : lines) {
        const std::string where = name + " line " + std::to_string(line.line) + ": ";
        // Whatever Failure the lookups or the time check throw gains the file name and line in the
        // handler below.
        try {
            const ParameterEntry& parameter = host.parameter(line.parameter);
            const double value = host.valueOf(parameter, line.text);
            // Rounds to the nearest frame: 0.25001 s at 48000 Hz is 12000.48, so frame 12000.
            const auto frame = static_cast<std::int64_t>(std::llround(line.seconds * input.sampleRate()));
            if (frame > input.frames()) {
                char text[160];
                std::snprintf(text, sizeof text, "the time %g s lies past the end of the input (%.3f s)",
                              line.seconds, length);
                throw Failure(text);
            }
            points.push_back({frame, &parameter, value, line.line});
        } catch (const Failure& failure) { throw Failure(where + failure.what()); }
    }
    // Stable, so lines for the same frame keep their order in the file and the later one is
    // applied last.
    std::stable_sort(points.begin(), points.end(),
                     [](const AutomationPoint& a, const AutomationPoint& b) { return a.frame < b.frame; });
    return points;
}

void render(PluginHost& host, InputAudio& input, OutputAudio& output,
            const std::vector<AutomationPoint>& automation, const RenderOptions& options, std::FILE* report) {
    const auto started = std::chrono::steady_clock::now();
    const int channels = input.channels();
    const double rate = input.sampleRate();
    const auto latency = static_cast<std::int64_t>(host.latency());
    const std::int64_t skip = options.keepLatency ? 0 : latency;
    const int32_t blockSize = options.blockSize;

    // The processor runs latency samples past the input's end, so the delayed tail comes out too.
    std::int64_t inputFrames = input.frames();
    std::int64_t total = inputFrames + latency;

    testhost::ProcessBlock block(
        {options.wide ? vst::kSample64 : vst::kSample32, channels, channels, blockSize});
    block.data()->processMode = 2;  // offline
    // Both buffers are interleaved doubles, whichever sample size the processor works in.
    std::vector<double> in(static_cast<std::size_t>(blockSize * channels));
    std::vector<double> out(static_cast<std::size_t>(blockSize * channels));

    // Automation is delayed by the latency, like the audio it belongs to, so a change at input
    // frame f is heard from output frame f on.
    std::size_t nextPoint = 0;
    // The value each parameter last had, starting from the host's settings, so that even the first
    // change to Output has an old value to hold.
    ParamSet sent{};
    for (const ParameterEntry& entry : host.parameters()) sent[entry.index] = host.value(entry);

    Level inputLevel, outputLevel;
    MeterReading meters;
    // At 48000 Hz this is 240 frames: blocks of 64 are polled after every fourth (256), blocks of
    // 512 after each one. The minimum of 1 covers very low rates.
    const auto pollEvery = std::max<std::int64_t>(1, std::llround(meterPollSeconds * rate));
    std::int64_t lastPoll = 0;
    ProgressBar progress(options.progress, total, rate);

    for (std::int64_t position = 0; position < total;) {
        if (stopRequested.load()) throw Failure("interrupted; nothing was written", interruptedExit);
        const auto n = static_cast<int32_t>(std::min<std::int64_t>(blockSize, total - position));
        block.setSamples(n);

        std::int64_t got = 0;
        if (position < inputFrames) {
            const std::int64_t wanted = std::min<std::int64_t>(n, inputFrames - position);
            got = input.read(in.data(), wanted);
            if (got < wanted) {  // the file held fewer frames than its header said
                inputFrames = position + got;
                total = inputFrames + latency;
            }
            inputLevel.add(in.data(), got * channels);
        }
        // Clears what the previous block left in the buffer and supplies the silence that pushes
        // the delayed tail out after the input ends.
        std::fill(in.begin() + got * channels, in.end(), 0.0);
        for (int32_t k = 0; k < n; ++k)
            for (int c = 0; c < channels; ++c)
                block.setInput(c, k, in[static_cast<std::size_t>(k * channels + c)]);

        block.detachChanges();
        std::array<testhost::ParamValueQueue*, paramCount> queues{};
        std::array<int32_t, paramCount> lastOffset{};
        // Takes the points due before this block's end; later ones wait, and nextPoint never goes
        // back.
        while (nextPoint < automation.size() && automation[nextPoint].frame + latency < position + n) {
            const AutomationPoint& point = automation[nextPoint++];
            const int index = point.parameter->index;
            // With a latency of 100, a change at input frame 1000 is due at 1100. In the block
            // starting at 1024 that is offset 76, and for Output the old value is held at offset
            // 75.
            const auto offset =
                static_cast<int32_t>(std::max<std::int64_t>(point.frame + latency - position, 0));
            testhost::ParamValueQueue*& queue = queues[index];
            if (!queue) {
                queue = &block.changes().add(point.parameter->id);
                // One before the first sample, so a change at offset 0 gets no hold point while
                // one at offset 1 holds the old value at 0. A second change at the same or the
                // next offset adds none either, which keeps the offsets in ascending order.
                lastOffset[index] = -1;
            }
            // The processor ramps Output linearly between the points of a block; holding the old
            // value until the sample before makes the change a step, whatever the block size.
            if (point.parameter->param == saturate::output && offset - 1 > lastOffset[index])
                queue->point(offset - 1, sent[index]);
            queue->point(offset, point.value);
            lastOffset[index] = offset;
            sent[index] = point.value;
            host.setValue(*point.parameter, point.value);
        }

        host.process(block, position);

        int32_t first = 0;
        // The latency may span several blocks. With 1000 samples to skip and blocks of 512, the
        // first block is dropped whole and the second starts at sample 488.
        if (position < skip) first = static_cast<int32_t>(std::min<std::int64_t>(skip - position, n));
        std::size_t written = 0;
        for (int32_t k = first; k < n; ++k)
            for (int c = 0; c < channels; ++c) out[written++] = block.output(c, k);
        const auto frames = static_cast<std::int64_t>(written) / channels;
        if (frames > 0) {
            outputLevel.add(out.data(), static_cast<std::int64_t>(written));
            output.write(out.data(), frames);
        }

        position += n;
        // The last block is polled whatever the interval, so even a very short file gets a
        // reading.
        if (position - lastPoll >= pollEvery || position >= total) {
            lastPoll = position;
            const MeterReading reading = host.pollMeter();
            if (reading.valid) {
                meters.valid = true;
                // The meters decay, so the highest reading of each is kept instead of the latest.
                for (std::size_t m = 0; m < meters.levels.size(); ++m)
                    meters.levels[m] = std::max(meters.levels[m], reading.levels[m]);
            }
        }
        progress.update(position);
    }
    // The output is committed only here, after every block has been processed and written.
    host.stop();
    output.commit();
    progress.clear();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double audioSeconds = static_cast<double>(inputFrames) / rate;

    std::fprintf(report, "input     %s\n", options.inputLabel.c_str());
    // The count covers all channels, hence the division to get frames. The strings built for the
    // latency text live until the fprintf call has returned, so their c_str() pointers stay valid.
    std::fprintf(report, "output    %s, %lld frames, %s\n", options.outputLabel.c_str(),
                 static_cast<long long>(outputLevel.count / channels),
                 options.keepLatency
                     ? ("latency of " + std::to_string(latency) + " samples kept at the start").c_str()
                     : ("aligned with the input (latency of " + std::to_string(latency) +
                        " samples removed, tail flushed)")
                           .c_str());
    std::fprintf(report, "settings  %s\n", options.settings.c_str());
    if (!automation.empty())
        std::fprintf(report, "automation %zu points, sample-accurate\n", automation.size());
    std::fprintf(report, "process   blocks of %d, %d-bit samples, %d channel(s) at %d Hz\n", blockSize,
                 options.wide ? 64 : 32, channels, input.sampleRate());
    std::fprintf(report, "levels    %-8s %10s %10s\n", "", "peak", "RMS");
    std::fprintf(report, "          %-8s %10s %10s dBFS\n", "input", dbfs(inputLevel.peak).c_str(),
                 dbfs(inputLevel.rms()).c_str());
    std::fprintf(report, "          %-8s %10s %10s dBFS\n", "output", dbfs(outputLevel.peak).c_str(),
                 dbfs(outputLevel.rms()).c_str());
    if (meters.valid)
        std::fprintf(report,
                     "meters    input %s, output %s, added %s dBFS, overload %.3f (the processor's own "
                     "decaying peak meters, highest reading between blocks)\n",
                     dbfs(meters.levels[0]).c_str(), dbfs(meters.levels[1]).c_str(),
                     dbfs(meters.levels[2]).c_str(), meters.levels[3]);
    else
        std::fprintf(report, "meters    the processor did not answer the meter request\n");
    if (output.clippedSamples() > 0)
        std::fprintf(report,
                     "warning   %lld samples beyond full scale were clipped by the integer output format; "
                     "lower Output or write a float WAV\n",
                     static_cast<long long>(output.clippedSamples()));
    // The elapsed time includes reading, writing and the commit, not just the processing. A minute
    // of audio done in 2 s prints 30.0x; an elapsed time of zero prints 0.0x.
    std::fprintf(report, "time      %s for %s of audio, %.1fx real time\n", seconds(elapsed).c_str(),
                 seconds(audioSeconds).c_str(), elapsed > 0.0 ? audioSeconds / elapsed : 0.0);
}

}  // namespace saturate::cli
