// The parameter changes a host hands to process(): one queue of (sample offset, value) points per
// parameter. Built with a small chain, e.g. changes.add(id).point(0, 0.5).point(100, 1.0). Points
// keep the order they were added in, so a test can also send them out of order; chosen points can
// be made unreadable and queue slots can be null, as a broken host might send.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "vst3/vst/ref.h"

namespace saturate::testhost {

class ParamValueQueue final : public vst::IParamValueQueue, public vst::Ref<ParamValueQueue> {
public:
    static vst::IPtr<ParamValueQueue> create(vst::ParamID id);

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::ParamID getParameterId() override { return id; }
    vst::int32 getPointCount() override { return static_cast<vst::int32>(points.size()); }
    // kResultFalse for an index out of range or one marked to fail; the outputs are then untouched.
    vst::tresult getPoint(vst::int32 index, vst::int32& sampleOffset, vst::ParamValue& value) override;
    // Appends the point; index receives its position.
    vst::tresult addPoint(vst::int32 sampleOffset, vst::ParamValue value, vst::int32& index) override;

    // Appends a point.
    ParamValueQueue& point(vst::int32 offset, double value);
    // getPoint(index) will answer kResultFalse.
    ParamValueQueue& failPoint(vst::int32 index);

    int getPointCalls() const noexcept { return pointCalls; }

private:
    friend class vst::Ref<ParamValueQueue>;
    explicit ParamValueQueue(vst::ParamID parameter) : id(parameter) {}
    ~ParamValueQueue() = default;

    vst::ParamID id;
    std::vector<std::pair<vst::int32, double>> points;
    std::set<vst::int32> failing;
    int pointCalls = 0;
};

class ParameterChanges final : public vst::IParameterChanges, public vst::Ref<ParameterChanges> {
public:
    static vst::IPtr<ParameterChanges> create();

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::int32 getParameterCount() override { return static_cast<vst::int32>(queues.size()); }
    // Null for an index out of range and for a null slot.
    vst::IParamValueQueue* getParameterData(vst::int32 index) override;
    // The queue of that ID (a new one at the end if there is none); index receives its position.
    vst::IParamValueQueue* addParameterData(const vst::ParamID& id, vst::int32& index) override;

    // Appends a new queue for id, even if one exists already.
    ParamValueQueue& add(vst::ParamID id);
    // Appends a slot whose getParameterData answers null.
    void addNull();
    void clear() noexcept { queues.clear(); }
    // The queue at a position (null for a null slot).
    ParamValueQueue* queue(vst::int32 index) const;

private:
    friend class vst::Ref<ParameterChanges>;
    ParameterChanges() = default;
    ~ParameterChanges() = default;

    std::vector<vst::IPtr<ParamValueQueue>> queues;
};

}  // namespace saturate::testhost
