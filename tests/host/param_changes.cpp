/*
 * Keeps parameter changes as a list of reference-counted queues, each with its points in insertion
 * order. The interface methods and the test helpers work on the same vectors, so points added
 * either way are read back through getPoint. Nothing is sorted or merged, and an index is simply a
 * place in the vector.
 */
#include "tests/host/param_changes.h"

namespace saturate::testhost {

using namespace vst;

IPtr<ParamValueQueue> ParamValueQueue::create(ParamID id) {
    return IPtr<ParamValueQueue>::adopt(new ParamValueQueue(id));
}

tresult ParamValueQueue::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IParamValueQueue*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IParamValueQueue::iid, self}});
}

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    // Counted before the checks, so failed reads show up in getPointCalls too.
    ++pointCalls;
    if (index < 0 || index >= getPointCount() || failing.count(index)) return kResultFalse;
    sampleOffset = points[static_cast<std::size_t>(index)].first;
    value = points[static_cast<std::size_t>(index)].second;
    return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    index = getPointCount();
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

ParamValueQueue& ParamValueQueue::point(int32 offset, double value) {
    points.emplace_back(offset, value);
    return *this;
}

ParamValueQueue& ParamValueQueue::failPoint(int32 index) {
    // Only the number is stored, so a point can be marked before it is added.
    failing.insert(index);
    return *this;
}

IPtr<ParameterChanges> ParameterChanges::create() {
    return IPtr<ParameterChanges>::adopt(new ParameterChanges);
}

tresult ParameterChanges::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IParameterChanges*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IParameterChanges::iid, self}});
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) { return queue(index); }

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (std::size_t i = 0; i < queues.size(); ++i) {
        // Null slots are skipped and the first match wins. If add() made two queues for one ID, at
        // positions 0 and 2, this returns the one at 0.
        if (queues[i] && queues[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return queues[i].get();
        }
    }
    // Taken before add() appends, when the count equals the position the new queue will get.
    index = getParameterCount();
    return &add(id);
}

ParamValueQueue& ParameterChanges::add(ParamID id) {
    queues.push_back(ParamValueQueue::create(id));
    // The queue is a separate heap object, so this reference survives growth of the vector;
    // clear() drops the list's hold on it.
    return *queues.back().get();
}

void ParameterChanges::addNull() { queues.emplace_back(); }

ParamValueQueue* ParameterChanges::queue(int32 index) const {
    if (index < 0 || index >= static_cast<int32>(queues.size())) return nullptr;
    return queues[static_cast<std::size_t>(index)].get();
}

}  // namespace saturate::testhost
