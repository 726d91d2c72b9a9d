// Connections between the processor and the controller as a host makes them: either each half gets
// the other's connection point directly, or each gets a host proxy that forwards its messages to
// the other half. A Connection disconnects both ways when it goes. A MessageSink stands in for a
// foreign peer: it keeps whatever it is sent and answers as the test scripts it.
#pragma once

#include <functional>
#include <vector>

#include "vst3/vst/ref.h"

namespace saturate::testhost {

// The host's stand-in for the other half. The half that sends through it (the source) holds the
// proxy as its peer; the proxy holds the real destination and forwards every notify to it.
class ConnectionProxy final : public vst::IConnectionPoint, public vst::Ref<ConnectionProxy> {
public:
    // source: the half whose messages pass through this proxy (counted).
    static vst::IPtr<ConnectionProxy> create(vst::IConnectionPoint* source);

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    // Holds destination, then hands the proxy to the source with source->connect(this). kResultFalse
    // for a null destination, when already connected, or when the source refuses (nothing is held then).
    vst::tresult connect(vst::IConnectionPoint* destination) override;
    // other must be the destination: the source is told source->disconnect(this), the destination dropped.
    vst::tresult disconnect(vst::IConnectionPoint* other) override;
    // Forwards to the destination and answers its result; kResultFalse without one. While dropping,
    // a message is kept but not forwarded and kResultOk is answered, like a host whose queue stalls.
    vst::tresult notify(vst::IMessage* message) override;

    void drop(bool dropping) noexcept { dropped = dropping; }
    // Messages forwarded so far.
    int forwarded() const noexcept { return passed; }
    // The last message the source sent (forwarded or dropped), still counted; empty before the first.
    vst::IPtr<vst::IMessage> last() const noexcept { return lastMessage; }

private:
    friend class vst::Ref<ConnectionProxy>;
    explicit ConnectionProxy(vst::IConnectionPoint* from) : source(from) {}
    ~ConnectionProxy() = default;

    vst::IPtr<vst::IConnectionPoint> source;
    vst::IPtr<vst::IConnectionPoint> destination;
    vst::IPtr<vst::IMessage> lastMessage;
    bool dropped = false;
    int passed = 0;
};

enum class Route { direct, proxied };

// Connects a processor and a controller both ways for as long as it lives.
class Connection {
public:
    Connection(vst::IConnectionPoint* processor, vst::IConnectionPoint* controller, Route route);
    ~Connection() { disconnect(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Every connect call answered kResultOk.
    bool ok() const noexcept { return connected; }
    // Disconnects both ways (again does nothing). Every disconnect call must answer kResultOk.
    bool disconnect();

    // The proxies carrying processor -> controller and controller -> processor messages; null when direct.
    ConnectionProxy* toController() const noexcept { return controllerProxy.get(); }
    ConnectionProxy* toProcessor() const noexcept { return processorProxy.get(); }

private:
    vst::IPtr<vst::IConnectionPoint> processorPoint;
    vst::IPtr<vst::IConnectionPoint> controllerPoint;
    vst::IPtr<ConnectionProxy> controllerProxy;
    vst::IPtr<ConnectionProxy> processorProxy;
    bool connected = false;
    bool open = false;
};

// A peer that keeps every message it is sent. connect and disconnect always succeed; notify runs the
// scripted reply (if any) and answers its result, else kResultOk.
class MessageSink final : public vst::IConnectionPoint, public vst::Ref<MessageSink> {
public:
    static vst::IPtr<MessageSink> create();

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult connect(vst::IConnectionPoint*) override { return vst::kResultOk; }
    vst::tresult disconnect(vst::IConnectionPoint*) override { return vst::kResultOk; }
    vst::tresult notify(vst::IMessage* message) override;

    void reply(std::function<vst::tresult(vst::IMessage*)> answer) { replier = std::move(answer); }
    // Every message received, in order (a null message is kept as an empty entry).
    const std::vector<vst::IPtr<vst::IMessage>>& received() const noexcept { return messages; }

private:
    friend class vst::Ref<MessageSink>;
    MessageSink() = default;
    ~MessageSink() = default;

    std::function<vst::tresult(vst::IMessage*)> replier;
    std::vector<vst::IPtr<vst::IMessage>> messages;
};

}  // namespace saturate::testhost
