// The class factory: lists the processor and the controller and creates them.
#pragma once

#include "vst3/vst/ref.h"

namespace saturate {

// Reference counting comes from Ref<Factory>; the overrides forward to it, so the interface and
// the base share one count.
class Factory final : public vst::IPluginFactory2, public vst::Ref<Factory> {
public:
    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult getFactoryInfo(vst::PFactoryInfo* info) override;
    vst::int32 countClasses() override;
    vst::tresult getClassInfo(vst::int32 index, vst::PClassInfo* info) override;
    vst::tresult createInstance(vst::FIDString cid, vst::FIDString iid, void** obj) override;
    vst::tresult getClassInfo2(vst::int32 index, vst::PClassInfo2* info) override;

private:
    friend class vst::Ref<Factory>;
    // Private, so outside code can neither delete a factory nor put one on the stack; Ref<Factory>
    // is a friend and can.
    ~Factory() = default;
};

}  // namespace saturate
