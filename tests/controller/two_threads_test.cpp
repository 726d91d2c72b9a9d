// The processor's audio thread and the host's user-interface thread at once: process() runs without
// pause while the other thread polls meters, saves and loads the processor's state and edits the
// controller. Run under ThreadSanitizer this shows that the two share only what is meant to be shared;
// without it, that nothing torn or foreign ever crosses. Bounded by iteration counts, not by time.
#include <atomic>
#include <cmath>
#include <thread>

#include "meter/meter_word.h"
#include "tests/controller/controller_fixture.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"
#include "tests/host/process_data.h"

namespace saturate::test {
namespace {

using namespace vst;

constexpr double pi = 3.141592653589793;
// Each round polls the meter once, so this is also the ticket count expected at the end.
constexpr int uiRounds = 240;
constexpr int leastBlocks = 60;

// Drive values each side may write, and the default.
constexpr double audioDrives[] = {0.1, 0.3};
constexpr double uiDrives[] = {0.5, 0.7};

// A state stores 32-bit floats, so 0.1 comes back as about 0.1000000015. Each known value is
// therefore accepted both as written and after rounding to float; beyond that the comparison is
// exact, with no tolerance that a torn value could slip through.
bool knownDrive(double v) {
    const auto f = [](double x) { return static_cast<double>(static_cast<float>(x)); };
    for (double d : {defaults[drive], audioDrives[0], audioDrives[1], uiDrives[0], uiDrives[1]})
        if (v == f(d) || v == d) return true;
    return false;
}

class TwoThreads : public EditorSideTest {};

TEST_F(TwoThreads, ProcessingRunsWhileTheOtherThreadPollsLoadsSavesAndEdits) {
    auto hostApp = testhost::HostApplication::create();
    const IPtr<IComponent> component = newProcessor();
    ASSERT_TRUE(component);
    const auto processor = query<IAudioProcessor>(component.get());
    const auto point = query<IConnectionPoint>(component.get());
    ASSERT_TRUE(processor && point);
    ASSERT_EQ(component->initialize(hostApp.get()), kResultOk);
    ASSERT_EQ(controller->initialize(hostApp.get()), kResultOk);
    // Made after both ends are initialised, and reset at the end before either is terminated.
    auto connection =
        std::make_unique<testhost::Connection>(point.get(), controller.get(), testhost::Route::proxied);
    ASSERT_TRUE(connection->ok());
    handler->echoInto(host());
    // VST 3 takes the setup while the component is inactive, hence before setActive. The 256
    // frames are the most a block may hold and what the thread below sends.
    ProcessSetup setup{0, kSample32, 256, 48000.0};
    ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);

    std::atomic<bool> uiDone{false};
    std::atomic<int> blocks{0}, refusedBlocks{0};
    // The thread uses this function's locals by reference, so nothing between here and the join
    // may return early: an ASSERT failing there would destroy a std::thread that is still joinable
    // and end the program. Both sides count failures instead, and the checks follow the join.
    std::thread audio([&] {
        testhost::ProcessBlock block({kSample32, 2, 2, 256});
        std::int64_t frame = 0;
        for (int b = 0; !uiDone.load() || b < leastBlocks; ++b) {
            for (int32 k = 0; k < 256; ++k, ++frame) {
                // A period of 96 frames is 500 Hz at 48 kHz. As 256 is no multiple of 96, blocks
                // begin at changing phases; the frame counter runs on across blocks so that the
                // wave has no jump between them.
                const double x = 0.5 * std::sin(2.0 * pi * static_cast<double>(frame % 96) / 96.0);
                block.setInput(0, k, x);
                block.setInput(1, k, -x);
            }
            block.detachChanges();
            auto& changes = block.changes();
            // Block 0 goes from 0.1 to 0.3 and block 1 from 0.3 to 0.1: each block starts at the
            // value the last one ended on, so Drive moves in mid-block, at frame 128.
            changes.add(idOf(drive)).point(0, audioDrives[b % 2]).point(128, audioDrives[(b + 1) % 2]);
            if (b % 8 == 0) changes.add(idOf(oversampling)).point(17, (b / 8) % 2 ? 1.0 : 1.0 / 3.0);
            // Bypass goes on in blocks 0, 10, 20 and off in blocks 5, 15, 25, at frame 200 each
            // time.
            if (b % 5 == 0) changes.add(idOf(bypass)).point(200, b % 10 ? 0.0 : 1.0);
            if (processor->process(block.data()) != kResultOk) refusedBlocks.fetch_add(1);
            blocks.fetch_add(1);
        }
    });

    while (blocks.load() == 0) std::this_thread::yield();

    int unanswered = 0, badStates = 0, foreignDrives = 0, badTraces = 0;
    for (int round = 0; round < uiRounds; ++round) {
        controller->pollMeter();
        const Controller::MeterSnapshot m = controller->meterSnapshot();
        // The tickets are compared straight after the poll, so the reply has to arrive within that
        // call.
        if (m.acceptedTicket != m.ticketCounter) ++unanswered;
        if (m.scopeBlock.count > 108 || (m.scopeBlock.count > 0 && m.scopeBlock.bucketMicros != 2000))
            ++badTraces;
        for (std::uint32_t k = 0; k < m.scopeBlock.count; ++k) {
            const TracePoint p = unpackTracePoint(m.scopeBlock.points[k]);
            if (p.dryLow < -4097 || p.dryHigh > 4097 || p.dryLow > p.dryHigh || p.outLow > p.outHigh)
                ++badTraces;
        }

        // The processor's state, saved while the audio thread writes its values, must be one whole
        // valid block holding only values somebody wrote.
        auto saved = testhost::MemoryStream::create();
        if (component->getState(saved.get()) != kResultOk) ++badStates;
        // Saving leaves the stream at its end, so it is rewound before the controller reads it.
        // The controller serves as the checker here: it refuses an unknown tag, a value above 1 or
        // a NaN.
        saved->seek(0, 0, nullptr);
        if (controller->setComponentState(saved.get()) != kResultOk) ++badStates;
        if (!knownDrive(controller->currentValues()[drive])) ++foreignDrives;

        if (round % 3 == 0) {
            auto load = streamOf(
                paramBlock(with({{drive, uiDrives[round % 2]}, {tone, 0.25 + (round % 4) * 0.125}})));
            if (component->setState(load.get()) != kResultOk) ++badStates;
        }
        controller->setParamNormalized(idOf(lowGuard), (round % 7) / 7.0);
        if (controller->start(tone)) {
            controller->edit(tone, (round % 5) / 5.0);
            controller->end(tone);
        }
        if (round % 11 == 0) controller->applyHistory(false);
        auto own = testhost::MemoryStream::create();
        if (controller->getState(own.get()) != kResultOk) ++badStates;
        own->seek(0, 0, nullptr);
        if (controller->setState(own.get()) != kResultOk) ++badStates;
    }
    // The flag ends the audio loop only once its 60 blocks have run too; after the join the
    // counters are final.
    uiDone.store(true);
    audio.join();

    EXPECT_EQ(refusedBlocks.load(), 0);
    EXPECT_GE(blocks.load(), leastBlocks);
    EXPECT_EQ(unanswered, 0) << "every poll must be answered and accepted at once";
    EXPECT_EQ(badTraces, 0);
    EXPECT_EQ(badStates, 0);
    EXPECT_EQ(foreignDrives, 0) << "a saved Drive value that nobody wrote";
    EXPECT_EQ(controller->meterSnapshot().ticketCounter, uiRounds);

    connection.reset();
    component->terminate();
    controller->terminate();
}

}  // namespace
}  // namespace saturate::test
