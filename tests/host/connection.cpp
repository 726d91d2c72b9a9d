#include "tests/host/connection.h"

namespace saturate::testhost {

using namespace vst;

IPtr<ConnectionProxy> ConnectionProxy::create(IConnectionPoint* source) {
    return IPtr<ConnectionProxy>::adopt(new ConnectionProxy(source));
}

tresult ConnectionProxy::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IConnectionPoint*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IConnectionPoint::iid, self}});
}

tresult ConnectionProxy::connect(IConnectionPoint* other) {
    if (!other || destination || !source) return kResultFalse;
    destination = IPtr<IConnectionPoint>(other);
    if (source->connect(this) != kResultOk) {
        destination.reset();
        return kResultFalse;
    }
    return kResultOk;
}

tresult ConnectionProxy::disconnect(IConnectionPoint* other) {
    if (!other || other != destination.get()) return kResultFalse;
    const tresult result = source->disconnect(this);
    destination.reset();
    return result;
}

tresult ConnectionProxy::notify(IMessage* message) {
    lastMessage = IPtr<IMessage>(message);
    if (dropped) return kResultOk;
    if (!destination) return kResultFalse;
    ++passed;
    IPtr<IConnectionPoint> target = destination;  // the destination may disconnect from inside notify
    return target->notify(message);
}

Connection::Connection(IConnectionPoint* processor, IConnectionPoint* controller, Route route)
    : processorPoint(processor), controllerPoint(controller) {
    if (!processor || !controller) return;
    open = true;
    if (route == Route::direct) {
        const bool toController = processor->connect(controller) == kResultOk;
        const bool toProcessor = controller->connect(processor) == kResultOk;
        connected = toController && toProcessor;
        return;
    }
    controllerProxy = ConnectionProxy::create(processor);
    processorProxy = ConnectionProxy::create(controller);
    const bool toController = controllerProxy->connect(controller) == kResultOk;
    const bool toProcessor = processorProxy->connect(processor) == kResultOk;
    connected = toController && toProcessor;
}

bool Connection::disconnect() {
    if (!open) return true;
    open = false;
    // Both sides are always told, even when the first refuses.
    bool first = false, second = false;
    if (!controllerProxy) {
        first = processorPoint->disconnect(controllerPoint.get()) == kResultOk;
        second = controllerPoint->disconnect(processorPoint.get()) == kResultOk;
    } else {
        first = controllerProxy->disconnect(controllerPoint.get()) == kResultOk;
        second = processorProxy->disconnect(processorPoint.get()) == kResultOk;
    }
    return first && second;
}

IPtr<MessageSink> MessageSink::create() { return IPtr<MessageSink>::adopt(new MessageSink); }

tresult MessageSink::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IConnectionPoint*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IConnectionPoint::iid, self}});
}

tresult MessageSink::notify(IMessage* message) {
    messages.emplace_back(message);
    return replier ? replier(message) : kResultOk;
}

}  // namespace saturate::testhost
