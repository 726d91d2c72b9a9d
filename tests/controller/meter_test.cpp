// The meter exchange between the two halves: the controller asks with a ticket, the processor answers
// with its levels, a trace snapshot and the route word, and the controller keeps the answer only if
// it fits. Whatever a foreign or hostile peer sends must either be refused and change nothing, or be
// taken only as far as it is valid.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <type_traits>
#include <variant>

#include "meter/meter_word.h"
#include "meter/scope_block.h"
#include "tests/controller/controller_fixture.h"
#include "tests/host/connection.h"
#include "tests/host/host_application.h"
#include "tests/host/process_data.h"
#include "vst3/module/meter_messages.h"

namespace saturate::test {
namespace {

using namespace vst;
using testhost::AttributeList;
using testhost::Connection;
using testhost::HostApplication;
using testhost::Message;
using testhost::MessageSink;
using testhost::Route;

// Tests how meter data travels from the processor to the controller. A poll sends a request with a
// rising ticket, the processor replies to its peer while handling it, and the controller checks
// ticket, serial and levels before it updates its snapshot. The first group links a real processor
// and controller; the other two put a recording peer on one side and write the messages by hand.
// Tickets say which request an answer belongs to, while the serial says whether its data is new,
// so an answer can be accepted without changing the levels.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double pi = 3.141592653589793;

using Snapshot = Controller::MeterSnapshot;

// The tuple holds references into the snapshot, so it must not outlive it. Equality goes through
// this list: a member added to the snapshot but not here would be ignored by the tests that
// require nothing to have changed.
auto fields(const Snapshot& m) {
    return std::tie(m.ticketCounter, m.acceptedTicket, m.meterSerial, m.route, m.meterLevels, m.scopeBlock,
                    m.meterArrival);
}

bool operator==(const Snapshot& a, const Snapshot& b) { return fields(a) == fields(b); }

// The snapshot a controller starts with and returns to when disconnected.
bool isEmpty(const Snapshot& m) {
    // The two ticket numbers are left out on purpose, because they survive a disconnect and are
    // checked separately.
    return m.meterArrival == 0 && m.meterSerial == -1 && m.route == 0 &&
           m.meterLevels == std::array<float, 4>{} && m.scopeBlock == ScopeBlock{};
}

// Route word of a block with the default values, stereo in and out.
constexpr std::uint64_t defaultStereoRoute = 14418 | (2u << 19) | (1u << 22);

// Gives a pointer into the message's own storage, or null when the key is missing or holds another
// type. The cast requires a message made by the test host; another IMessage implementation would
// be undefined behaviour.
template <class T>
const T* attribute(IMessage* message, const char* key) {
    const auto* value = static_cast<Message*>(message)->attributeList().find(key);
    return value ? std::get_if<T>(value) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// A processor from the module that has processed a known signal, and a controller, connected both
// ways directly or through host proxies.

class MeterExchange : public ModuleSuite, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override {
        ModuleSuite::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure()) return;
        host = HostApplication::create();
        component = newProcessor();
        ASSERT_TRUE(component);
        processor = query<IAudioProcessor>(component.get());
        ASSERT_TRUE(processor);
        controller = IPtr<Controller>::adopt(new Controller);
        ASSERT_EQ(component->initialize(host.get()), kResultOk);
        ASSERT_EQ(controller->initialize(host.get()), kResultOk);
        connect();
        // The 512 is the largest block that will be processed and matches the block length in
        // play; the rate matches the 48 samples per sine period there.
        ProcessSetup setup{0, kSample64, 512, 48000.0};
        ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
        // Activation follows the setup and comes before processing starts, the order VST 3
        // prescribes. It also publishes once, which the serial expected after playing has to
        // include.
        ASSERT_EQ(component->setActive(true), kResultOk);
        ASSERT_EQ(processor->setProcessing(true), kResultOk);
    }

    // The link goes first, while both ends are still initialized. The null checks matter because
    // TearDown also runs when SetUp stopped early.
    void TearDown() override {
        connection.reset();
        if (component) component->terminate();
        if (controller) controller->terminate();
    }

    // Kept apart from SetUp so that a test can drop the link and build it again with the same
    // route.
    void connect() {
        const auto point = query<IConnectionPoint>(component.get());
        ASSERT_TRUE(point);
        connection = std::make_unique<Connection>(point.get(), controller.get(), GetParam());
        ASSERT_TRUE(connection->ok());
    }

    // Blocks of 512 stereo frames of a 1 kHz sine at 48 kHz; the peaks fall exactly on samples.
    void play(int blocks, double amplitude) {
        for (int b = 0; b < blocks; ++b) {
            testhost::ProcessBlock block({kSample64, 2, 2, 512});
            // The frame counter runs on across blocks, so the sine has no jump at a block border:
            // 512 % 48 is 32, and the second block starts at sample 32 of its period.
            for (int32 k = 0; k < 512; ++k, ++frame) {
                // One period is 48 samples, so sample 12 is sin(pi / 2) and reaches the amplitude
                // exactly. Taking the remainder first also keeps the argument small, however long
                // the signal is.
                const double x = amplitude * std::sin(2.0 * pi * static_cast<double>(frame % 48) / 48.0);
                block.setInput(0, k, x);
                block.setInput(1, k, x);
            }
            ASSERT_EQ(processor->process(block.data()), kResultOk);
        }
    }

    IPtr<HostApplication> host;
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<Controller> controller;
    // Declared after the objects it links, so it is destroyed before them.
    std::unique_ptr<Connection> connection;
    // Position in the signal over all play calls of a test; resetting it would break the phase.
    std::int64_t frame = 0;
};

TEST_P(MeterExchange, AProcessedSignalArrivesAsLevelsTracePointsAndRoute) {
    play(30, 0.5);  // 15360 frames: 160 trace points of 96 frames
    controller->pollMeter();
    const Snapshot m = controller->meterSnapshot();
    EXPECT_EQ(m.ticketCounter, 1);
    // The accepted ticket equals the sent one right after the poll, which shows that the answer
    // arrives before pollMeter returns.
    EXPECT_EQ(m.acceptedTicket, 1);
    EXPECT_EQ(m.meterSerial, 31) << "one publication on activation and one per block";
    EXPECT_NE(m.meterArrival, 0u);
    EXPECT_EQ(m.route, defaultStereoRoute);
    EXPECT_NEAR(m.meterLevels[0], 0.5, 0.01) << "input peak";
    EXPECT_GT(m.meterLevels[1], 0.0f) << "output peak";
    for (float level : m.meterLevels) EXPECT_TRUE(level >= 0.0f && level <= 4.0f);

    // The signal yields 160 points, but a block carries at most 108, so the count sits at its
    // limit.
    EXPECT_EQ(m.scopeBlock.count, 108u);
    // 96 frames at 48000 Hz last 2 ms, that is 2000 microseconds.
    EXPECT_EQ(m.scopeBlock.bucketMicros, 2000u);
    for (std::uint32_t k = 0; k < m.scopeBlock.count; ++k) {
        const TracePoint p = unpackTracePoint(m.scopeBlock.points[k]);
        // Full scale is 8192 here, so the amplitude of 0.5 gives 4096. Each point spans 96 frames,
        // two whole sine periods, and therefore contains both the lowest and the highest sample.
        // The tolerance of 1 leaves room for rounding.
        EXPECT_NEAR(p.dryLow, -4096, 1) << "point " << k;
        EXPECT_NEAR(p.dryHigh, 4096, 1) << "point " << k;
        EXPECT_LT(p.outLow, 0) << "point " << k;
        EXPECT_GT(p.outHigh, 0) << "point " << k;
    }
    if (GetParam() == Route::proxied) {
        // One request went one way and one response the other; a repeated or bypassed message
        // would change these counts.
        EXPECT_EQ(connection->toProcessor()->forwarded(), 1);
        EXPECT_EQ(connection->toController()->forwarded(), 1);
    }
}

TEST_P(MeterExchange, WithoutANewBlockOnlyTheTicketAdvances) {
    play(2, 0.5);
    controller->pollMeter();
    const Snapshot first = controller->meterSnapshot();
    controller->pollMeter();
    Snapshot want = first;
    // The second answer carries the serial already stored, so the tickets are the one permitted
    // difference.
    want.ticketCounter = want.acceptedTicket = 2;
    EXPECT_TRUE(controller->meterSnapshot() == want)
        << "arrival time, levels and trace must stay as they were";

    play(1, 0.5);
    controller->pollMeter();
    EXPECT_EQ(controller->meterSnapshot().meterSerial, first.meterSerial + 1);
    // Equality is allowed because both polls can fall within the same tick of the clock.
    EXPECT_GE(controller->meterSnapshot().meterArrival, first.meterArrival);
}

TEST_P(MeterExchange, AMeterResetIsTakenAsNewZeroData) {
    play(4, 0.5);
    controller->pollMeter();
    // The level has to be above zero first, otherwise the zeros after the reset would prove
    // nothing.
    ASSERT_GT(controller->meterSnapshot().meterLevels[0], 0.0f);
    // Stopping must publish the zeros under a new serial. With the old serial the controller would
    // take the answer for a repeat and keep showing the last levels.
    ASSERT_EQ(processor->setProcessing(false), kResultOk);
    controller->pollMeter();
    const Snapshot m = controller->meterSnapshot();
    EXPECT_EQ(m.acceptedTicket, 2);
    EXPECT_EQ(m.meterLevels, (std::array<float, 4>{}));
    EXPECT_EQ(m.route, 0u);
    EXPECT_EQ(m.scopeBlock.count, 0u);
}

TEST_P(MeterExchange, DisconnectClearsTheSnapshotButTicketsKeepRising) {
    play(2, 0.5);
    controller->pollMeter();
    ASSERT_FALSE(isEmpty(controller->meterSnapshot()));
    ASSERT_TRUE(connection->disconnect());
    EXPECT_TRUE(isEmpty(controller->meterSnapshot()));
    // If the tickets began again at 1, an answer left over from the old link could match a new
    // request.
    EXPECT_EQ(controller->meterSnapshot().ticketCounter, 1);
    EXPECT_EQ(controller->meterSnapshot().acceptedTicket, 1);
    controller->pollMeter();
    EXPECT_EQ(controller->meterSnapshot().ticketCounter, 1) << "no peer, no request";

    // The old link is destroyed before connect makes a new one, since each end accepts a single
    // peer at a time.
    connection.reset();
    connect();
    controller->pollMeter();
    // The poll made without a peer used no ticket, so the first request on the new link is number
    // 2.
    EXPECT_EQ(controller->meterSnapshot().acceptedTicket, 2);
    EXPECT_EQ(controller->meterSnapshot().route, defaultStereoRoute);
}

// Runs each test of the suite over both routes. The lambda supplies the suffix of the test name,
// which GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Routes, MeterExchange, ::testing::Values(Route::direct, Route::proxied),
                         [](const auto& row) {
                             return row.param == Route::direct ? "Direct" : "ThroughHostProxies";
                         });

// ---------------------------------------------------------------------------------------------
// The controller with a stand-in peer: the test writes the responses.

using Levels = std::array<double, 4>;

// Builds the raw bytes of a trace, including invalid ones: the count is written as given, even
// beyond the capacity.
Bytes scopeBytes(std::uint32_t count, std::uint32_t micros) {
    ScopeBlock block;
    block.count = count;
    block.bucketMicros = micros;
    // The second condition keeps a count of 109 from writing past the array. The points differ
    // from each other, for example 0x0002000400060008 for the second, so lost or swapped points
    // show up in a byte comparison.
    for (std::uint32_t k = 0; k < count && k < scopePoints; ++k)
        block.points[k] = 0x0001000200030004ull * (k + 1);
    const auto bytes = block.bytes();
    return Bytes(bytes.begin(), bytes.end());
}

// A well-formed response; a test then breaks what it is about.
IPtr<Message> response(std::int64_t ticket, std::int64_t serial, Levels levels = {0.5, 0.25, 0.125, 0.0625},
                       std::int64_t route = 0x12345, const Bytes& scope = scopeBytes(3, 2000)) {
    auto message = Message::create();
    message->setMessageID(voiceMeterResponse);
    AttributeList& a = message->attributeList();
    a.setInt("ticket", ticket);
    a.setInt("serial", serial);
    // The default levels are powers of two, so they pass from double to float without rounding.
    for (int k = 0; k < 4; ++k)
        a.setFloat(meterKeys[static_cast<std::size_t>(k)], levels[static_cast<std::size_t>(k)]);
    a.setBinary("scope", scope.data(), static_cast<uint32>(scope.size()));
    a.setInt("route", route);
    return message;
}

// A copy of a message's attributes without one key.
IPtr<Message> without(IPtr<Message> message, const char* key) {
    // The message is rebuilt instead of edited. A key that is not present simply gives a full
    // copy.
    auto copy = Message::create();
    copy->setMessageID(message->getMessageID());
    for (const std::string& k : message->attributeList().keys()) {
        if (k == key) continue;
        const auto* value = message->attributeList().find(k);
        // Each value is set again through the setter for its stored type, so the remaining
        // attributes keep their kind and a refusal can be traced to the missing key. The last
        // branch takes the binary data.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int64>)
                    copy->attributeList().setInt(k.c_str(), v);
                else if constexpr (std::is_same_v<V, double>)
                    copy->attributeList().setFloat(k.c_str(), v);
                else if constexpr (std::is_same_v<V, std::u16string>)
                    copy->attributeList().setString(k.c_str(), v.c_str());
                else
                    copy->attributeList().setBinary(k.c_str(), v.data(), static_cast<uint32>(v.size()));
            },
            *value);
    }
    return copy;
}

// The controller has a real host to create messages and a peer that just records them. Requests
// therefore stay open until a test delivers an answer, which lets it choose the ticket, the serial
// and the content.
class MeterResponses : public EditorSideTest {
protected:
    void SetUp() override {
        EditorSideTest::SetUp();
        if (HasFatalFailure()) return;
        host = HostApplication::create();
        peer = MessageSink::create();
        ASSERT_EQ(controller->initialize(host.get()), kResultOk);
        ASSERT_EQ(controller->connect(peer.get()), kResultOk);
    }

    // Sends `count` requests; the stand-in peer does not answer them.
    void poll(int count) {
        for (int k = 0; k < count; ++k) controller->pollMeter();
    }
    // Calls notify as the peer would; the result is the controller's verdict on the message.
    tresult deliver(const IPtr<Message>& message) { return controller->notify(message.get()); }

    IPtr<HostApplication> host;
    IPtr<MessageSink> peer;
};

TEST_F(MeterResponses, APollSendsOneRequestCarryingOnlyTheNextTicket) {
    poll(2);
    ASSERT_EQ(peer->received().size(), 2u);
    for (std::int64_t k = 0; k < 2; ++k) {
        IMessage* request = peer->received()[static_cast<std::size_t>(k)].get();
        ASSERT_NE(request, nullptr);
        EXPECT_STREQ(request->getMessageID(), "DUNVESK.Saturate.Meter.Request.1");
        // The whole key list is compared, so an additional attribute fails as well as a missing
        // one.
        EXPECT_EQ(static_cast<Message*>(request)->attributeList().keys(), std::vector<std::string>{"ticket"});
        const auto* ticket = attribute<int64>(request, "ticket");
        ASSERT_NE(ticket, nullptr);
        EXPECT_EQ(*ticket, k + 1);
    }
    EXPECT_EQ(controller->meterSnapshot().ticketCounter, 2);
    // The single reference left is the one in the peer's list.
    EXPECT_EQ(countOf(peer->received()[0].get()), 1u) << "the controller must not keep the request";
}

TEST_F(MeterResponses, PollingWithoutAHostOrWithoutMessagesSendsNothingAndUsesNoTicket) {
    // The host is there but cannot supply a message. The ticket may be counted only once a request
    // exists, otherwise the numbers would have gaps.
    host->failCreation();
    poll(1);
    EXPECT_TRUE(peer->received().empty());
    EXPECT_EQ(controller->meterSnapshot().ticketCounter, 0);

    // A context without the host interface displaces the host from SetUp.
    auto notAHost = testhost::MemoryStream::create();
    ASSERT_EQ(controller->initialize(notAHost.get()), kResultOk);
    // Creation works again, so the missing host is the sole reason why nothing is sent.
    host->failCreation(false);
    poll(1);
    EXPECT_TRUE(peer->received().empty());
    EXPECT_EQ(host->messagesCreated(), 0);
    EXPECT_EQ(controller->meterSnapshot().ticketCounter, 0);
}

// Both ends of the valid range belong to it. The serial jumps from -1 to 9, which shows that it
// need not rise by one.
TEST_F(MeterResponses, LevelsOf0And4AreTakenExactly) {
    poll(1);
    ASSERT_EQ(deliver(response(1, 9, {0.0, 4.0, 4.0, 0.0})), kResultOk);
    EXPECT_EQ(controller->meterSnapshot().meterLevels, (std::array<float, 4>{0.0f, 4.0f, 4.0f, 0.0f}));
    EXPECT_EQ(controller->meterSnapshot().meterSerial, 9);
    EXPECT_EQ(controller->meterSnapshot().route, 0x12345u);
    EXPECT_EQ(controller->meterSnapshot().scopeBlock.count, 3u);
    EXPECT_NE(controller->meterSnapshot().meterArrival, 0u);
}

// A row of the table below. The message is a function so that it is built when its row runs. The
// result is kResultFalse where there is no message or the ID is not the response's, and
// kInvalidArgument where the ID fits but the content does not.
struct RefusedCase {
    const char* name;
    std::function<IPtr<Message>()> message;  // null: a null message
    tresult result;
};

// After one accepted response, with tickets 2 and 3 outstanding, none of these may change anything.
TEST_F(MeterResponses, AMalformedOrOutOfWindowResponseIsRefusedAndChangesNothing) {
    auto withId = [](const char* id) {
        return [id] {
            auto m = response(2, 6);
            m->setMessageID(id);
            return m;
        };
    };
    auto withTicket = [](std::int64_t ticket) { return [ticket] { return response(ticket, 6); }; };
    auto withLevel = [](int k, double level) {
        return [k, level] {
            Levels levels{0.5, 0.5, 0.5, 0.5};
            levels[static_cast<std::size_t>(k)] = level;
            return response(2, 6, levels);
        };
    };
    auto missing = [](const char* key) { return [key] { return without(response(2, 6), key); }; };
    // Ticket 1 is accepted and 3 have been sent, so just 2 and 3 fit: 1, 0 and -2 are too old and
    // 4 was never issued. The other rows use ticket 2 and the new serial 6, which would be
    // accepted, so the one altered detail must cause the refusal.
    const RefusedCase cases[] = {
        {"no message", nullptr, kResultFalse},
        {"no message ID", withId(nullptr), kResultFalse},
        {"the request's ID", withId(voiceMeterRequest), kResultFalse},
        {"the ID in lower case", withId("dunvesk.saturate.meter.response.1"), kResultFalse},
        {"the ID with one more character", withId("DUNVESK.Saturate.Meter.Response.10"), kResultFalse},
        {"the ID without its last character", withId("DUNVESK.Saturate.Meter.Response."), kResultFalse},
        {"no ticket", missing("ticket"), kInvalidArgument},
        {"a ticket of the wrong kind",
         [] {
             // The key is present and its number would fit, but it is stored as a float; the
             // controller must not convert it.
             auto m = without(response(2, 6), "ticket");
             m->attributeList().setFloat("ticket", 2.0);
             return m;
         },
         kInvalidArgument},
        {"the ticket already accepted", withTicket(1), kInvalidArgument},
        {"ticket 0", withTicket(0), kInvalidArgument},
        {"a negative ticket", withTicket(-2), kInvalidArgument},
        {"a ticket never sent", withTicket(4), kInvalidArgument},
        {"the largest ticket", withTicket(std::numeric_limits<std::int64_t>::max()), kInvalidArgument},
        {"no serial", missing("serial"), kInvalidArgument},
        {"a negative serial", [] { return response(2, -1); }, kInvalidArgument},
        {"no input level", missing("input"), kInvalidArgument},
        {"no overload level", missing("overload"), kInvalidArgument},
        {"a level of the wrong kind",
         [] {
             auto m = without(response(2, 6), "output");
             m->attributeList().setInt("output", 1);
             return m;
         },
         kInvalidArgument},
        {"a NaN level", withLevel(1, nan), kInvalidArgument},
        {"an infinite level", withLevel(2, inf), kInvalidArgument},
        {"a level just above 4", withLevel(0, 4.0001), kInvalidArgument},
        {"a negative level", withLevel(3, -0.0001), kInvalidArgument},
    };
    poll(3);
    ASSERT_EQ(deliver(response(1, 5)), kResultOk);
    const Snapshot before = controller->meterSnapshot();
    for (const RefusedCase& c : cases) {
        // An empty function stands for the null message, which cannot go through deliver.
        const tresult result = c.message ? deliver(c.message()) : controller->notify(nullptr);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_TRUE(controller->meterSnapshot() == before) << c.name << ": the snapshot changed";
    }
    // Ticket 3 can still be used because a refused message must not move the accepted ticket.
    EXPECT_EQ(deliver(response(3, 6)), kResultOk) << "the window is still open after all refusals";
}

// Accepting ticket 2 closes the window for ticket 1 too. The newer serial 6 does not help, since
// the ticket is checked on its own.
TEST_F(MeterResponses, ALateAnswerToAnOlderTicketIsRefused) {
    poll(2);
    ASSERT_EQ(deliver(response(2, 5)), kResultOk);
    const Snapshot before = controller->meterSnapshot();
    EXPECT_EQ(deliver(response(1, 6)), kInvalidArgument);
    EXPECT_TRUE(controller->meterSnapshot() == before);
}

TEST_F(MeterResponses, AResponseWithoutAPeerIsRefused) {
    poll(1);
    ASSERT_EQ(controller->disconnect(peer.get()), kResultOk);
    // Ticket 1 is still outstanding and the message is well formed, so the missing peer is the
    // reason for the refusal.
    EXPECT_EQ(deliver(response(1, 5)), kResultFalse);
    EXPECT_TRUE(isEmpty(controller->meterSnapshot()));
    EXPECT_EQ(controller->meterSnapshot().acceptedTicket, 0);
}

TEST_F(MeterResponses, TheSameSerialAgainOnlyAdvancesTheTicket) {
    poll(2);
    ASSERT_EQ(deliver(response(1, 5)), kResultOk);
    Snapshot want = controller->meterSnapshot();
    // Everything but the serial differs from the first answer. An unchanged serial means no new
    // data, so none of these values may get through.
    ASSERT_EQ(deliver(response(2, 5, {1.0, 1.0, 1.0, 1.0}, 0x777, scopeBytes(9, 1500))), kResultOk);
    want.acceptedTicket = 2;
    EXPECT_TRUE(controller->meterSnapshot() == want) << "levels, route, trace and arrival time must be kept";
}

// Each row receives its ticket and serial from the loop, because the rows share one controller and
// the numbers must keep rising. The flag tells whether the trace is stored byte for byte or
// replaced by an empty block.
struct ScopeCase {
    const char* name;
    std::function<IPtr<Message>(std::int64_t ticket, std::int64_t serial)> message;
    bool kept;
};

TEST_F(MeterResponses, AnInvalidTraceIsZeroedWhileLevelsAndRouteStillApply) {
    // The valid size is 872 bytes: 8 for the count and the time per point, plus 108 points of 8
    // bytes. Resizing cuts the block short or pads it with 0x11, so the start still looks valid
    // and the size alone is wrong.
    auto sized = [](std::size_t size) {
        return [size](std::int64_t t, std::int64_t s) {
            Bytes bytes = scopeBytes(3, 2000);
            bytes.resize(size, 0x11);
            return response(t, s, {0.5, 0.5, 0.5, 0.5}, 0x4321, bytes);
        };
    };
    auto block = [](std::uint32_t count, std::uint32_t micros) {
        return [count, micros](std::int64_t t, std::int64_t s) {
            return response(t, s, {0.5, 0.5, 0.5, 0.5}, 0x4321, scopeBytes(count, micros));
        };
    };
    // The rows sit on both sides of each limit: a count of up to 108 and 1000 to 3000 microseconds
    // are valid, limits included. A bad trace does not cause a refusal as a bad level does.
    const ScopeCase cases[] = {
        {"871 bytes", sized(871), false},
        {"873 bytes", sized(873), false},
        {"no bytes", sized(0), false},
        {"a count of 109", block(109, 2000), false},
        {"999 microseconds per point", block(3, 999), false},
        {"3001 microseconds per point", block(3, 3001), false},
        {"no trace attribute",
         [](std::int64_t t, std::int64_t s) {
             return without(response(t, s, {0.5, 0.5, 0.5, 0.5}, 0x4321), "scope");
         },
         false},
        {"a trace of the wrong kind",
         [](std::int64_t t, std::int64_t s) {
             auto m = without(response(t, s, {0.5, 0.5, 0.5, 0.5}, 0x4321), "scope");
             m->attributeList().setInt("scope", 872);
             return m;
         },
         false},
        {"a count of 108", block(108, 2000), true},
        {"1000 microseconds per point", block(3, 1000), true},
        {"3000 microseconds per point", block(3, 3000), true},
    };
    // Each row uses two tickets, an odd one for the valid trace and an even one for the case. The
    // serial is twice the ticket, so row one sends serials 2 and 4 and no answer is skipped as a
    // repeat.
    std::int64_t ticket = 0;
    for (const ScopeCase& c : cases) {
        poll(1);
        ++ticket;
        // This fills the snapshot with a trace, so an empty block afterwards shows that it was
        // cleared and not just never set.
        ASSERT_EQ(deliver(response(ticket, 2 * ticket)), kResultOk) << c.name;  // a valid trace first
        poll(1);
        ++ticket;
        auto message = c.message(ticket, 2 * ticket);
        // Copies the bytes before delivery for the later comparison. Rows whose trace is missing
        // or of another kind give an empty vector, which is not compared.
        const Bytes sent = [&] {
            const auto* bytes = attribute<std::vector<std::uint8_t>>(message.get(), "scope");
            return bytes ? *bytes : Bytes{};
        }();
        EXPECT_EQ(deliver(message), kResultOk) << c.name;
        const Snapshot m = controller->meterSnapshot();
        EXPECT_EQ(m.meterSerial, 2 * ticket) << c.name;
        EXPECT_EQ(m.meterLevels, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f})) << c.name;
        EXPECT_EQ(m.route, 0x4321u) << c.name;
        if (c.kept) {
            const auto bytes = m.scopeBlock.bytes();
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), sent) << c.name;
        } else {
            EXPECT_EQ(m.scopeBlock, ScopeBlock{}) << c.name;
        }
    }
}

TEST_F(MeterResponses, ARouteOutsideItsTwentyThreeBitsIsStoredAsZero) {
    // The largest value in 23 bits is 0x7FFFFF and passes unchanged, while 0x800000 is the first
    // one too large. An oversized route becomes zero instead of being cut to its low bits, and so
    // does a negative one.
    const std::pair<std::int64_t, std::uint64_t> cases[] = {
        {0x800000, 0}, {0x7FFFFF, 0x7FFFFF},
        {1, 1},        {0, 0},
        {-1, 0},       {std::numeric_limits<std::int64_t>::min(), 0},
    };
    std::int64_t ticket = 0;
    for (auto [sent, kept] : cases) {
        poll(1);
        ++ticket;
        // A non-zero route is stored first, so a zero afterwards must come from the tested answer.
        // The serial rises with the ticket to make each answer count as new.
        ASSERT_EQ(deliver(response(ticket, 100 + ticket, {0.5, 0.5, 0.5, 0.5}, 0x1111)), kResultOk);
        poll(1);
        ++ticket;
        ASSERT_EQ(deliver(response(ticket, 100 + ticket, {0.5, 0.5, 0.5, 0.5}, sent)), kResultOk) << sent;
        EXPECT_EQ(controller->meterSnapshot().route, kept) << sent;
    }
    poll(1);
    ++ticket;
    // The default route of response is non-zero as well, so the missing attribute has something to
    // clear.
    ASSERT_EQ(deliver(response(ticket, 100 + ticket)), kResultOk);
    poll(1);
    ++ticket;
    ASSERT_EQ(deliver(without(response(ticket, 100 + ticket), "route")), kResultOk);
    EXPECT_EQ(controller->meterSnapshot().route, 0u) << "a missing route";
}

// ---------------------------------------------------------------------------------------------
// The processor with a stand-in peer: the test writes the requests.

class MeterRequests : public ModuleSuite {
protected:
    // The processor is initialized and connected but never activated, so requests must be answered
    // even before any audio has run.
    void SetUp() override {
        ModuleSuite::SetUp();
        if (HasFatalFailure()) return;
        host = HostApplication::create();
        peer = MessageSink::create();
        component = newProcessor();
        ASSERT_TRUE(component);
        point = query<IConnectionPoint>(component.get());
        ASSERT_TRUE(point);
        ASSERT_EQ(component->initialize(host.get()), kResultOk);
        ASSERT_EQ(point->connect(peer.get()), kResultOk);
    }
    void TearDown() override {
        // The component is null when SetUp failed before creating it.
        if (component) component->terminate();
    }

    // A valid request for a positive ticket; the tests below alter its ID or ticket to spoil it.
    static IPtr<Message> request(std::int64_t ticket) {
        auto message = Message::create();
        message->setMessageID(voiceMeterRequest);
        message->attributeList().setInt("ticket", ticket);
        return message;
    }

    IPtr<HostApplication> host;
    IPtr<MessageSink> peer;
    IPtr<IComponent> component;
    IPtr<IConnectionPoint> point;
};

TEST_F(MeterRequests, AreAnsweredAtOnceWithEveryFieldInOrder) {
    // The answer is in the peer's list as soon as notify returns, with the request's ticket copied
    // into it.
    ASSERT_EQ(point->notify(request(7).get()), kResultOk);
    ASSERT_EQ(peer->received().size(), 1u);
    IMessage* answer = peer->received()[0].get();
    EXPECT_STREQ(answer->getMessageID(), "DUNVESK.Saturate.Meter.Response.1");
    EXPECT_EQ(static_cast<Message*>(answer)->attributeList().keys(),
              (std::vector<std::string>{"ticket", "serial", "input", "output", "difference", "overload",
                                        "scope", "route"}));
    EXPECT_EQ(*attribute<int64>(answer, "ticket"), 7);
    // Nothing has been processed, so the levels and the route are zero, but the trace is still
    // sent at its full size.
    for (const char* key : meterKeys) EXPECT_EQ(*attribute<double>(answer, key), 0.0) << key;
    ASSERT_NE(attribute<std::vector<std::uint8_t>>(answer, "scope"), nullptr);
    EXPECT_EQ(attribute<std::vector<std::uint8_t>>(answer, "scope")->size(), 872u);
    EXPECT_EQ(*attribute<int64>(answer, "route"), 0);
}

TEST_F(MeterRequests, TheAnswerOfThePeerIsPassedBack) {
    // The peer's verdict on the response becomes the result of the request, so whoever sent the
    // request learns that the answer was refused.
    peer->reply([](IMessage*) { return kInvalidArgument; });
    EXPECT_EQ(point->notify(request(1).get()), kInvalidArgument);
}

TEST_F(MeterRequests, AMalformedRequestGetsNoAnswer) {
    auto noTicket = Message::create();
    noTicket->setMessageID(voiceMeterRequest);
    auto floatTicket = Message::create();
    floatTicket->setMessageID(voiceMeterRequest);
    floatTicket->attributeList().setFloat("ticket", 3.0);
    auto responseId = request(3);
    responseId->setMessageID(voiceMeterResponse);
    auto noId = request(3);
    noId->setMessageID(nullptr);
    auto upperCase = request(3);
    upperCase->setMessageID("DUNVESK.SATURATE.METER.REQUEST.1");
    const std::pair<const char*, IPtr<Message>> cases[] = {
        {"ticket 0", request(0)},          {"a negative ticket", request(-1)},
        {"no ticket", noTicket},           {"a ticket of the wrong kind", floatTicket},
        {"the response's ID", responseId}, {"no ID", noId},
        {"the ID in capitals", upperCase},
    };
    // Matched to the cases by position, so the two lists must be changed together. The four ticket
    // faults give kInvalidArgument, the three wrong IDs kResultFalse.
    const tresult results[] = {kInvalidArgument, kInvalidArgument, kInvalidArgument, kInvalidArgument,
                               kResultFalse,     kResultFalse,     kResultFalse};
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(point->notify(cases[k].second.get()), results[k]) << cases[k].first;
    EXPECT_EQ(point->notify(nullptr), kResultFalse);
    // Checked after the whole table: a refusal must not send an answer as a side effect.
    EXPECT_TRUE(peer->received().empty());
}

TEST_F(MeterRequests, WithoutPeerOrMessagesFromTheHostNothingIsSent) {
    host->failCreation();
    EXPECT_EQ(point->notify(request(1).get()), kResultFalse);
    // Creation is restored before the peer is removed, so that each refusal has a single cause.
    host->failCreation(false);
    ASSERT_EQ(point->disconnect(peer.get()), kResultOk);
    EXPECT_EQ(point->notify(request(1).get()), kResultFalse);
    EXPECT_TRUE(peer->received().empty());
    // Still zero although the host could create messages by then: without a peer the processor
    // gives up before asking for one.
    EXPECT_EQ(host->messagesCreated(), 0);
}

}  // namespace
}  // namespace saturate::test
