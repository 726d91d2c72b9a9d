/*
 * Tells a VST 3 host which two classes the module offers and creates them on request. A host asks
 * for the class count, reads the info of index 0 (the processor) and index 1 (the controller), and
 * passes the class ID found there to createInstance. The helpers below share this index order, so
 * the ID and category reported for an index belong to the same class. No state is kept between
 * calls.
 */
#include "vst3/module/factory.h"

#include <cstring>
#include <new>

#include "vst3/controller/controller.h"
#include "vst3/module/class_ids.h"
#include "vst3/processor/processor.h"

namespace saturate {

using namespace vst;

namespace {

// Raising this needs more than the number: the choices on index == 0 below treat any other valid
// index as the controller.
constexpr int32 classCount = 2;

// Bounded copy into a zeroed text field; the last byte always stays 0.
template <std::size_t N>
void fill(char (&field)[N], const char* text) noexcept {
    std::strncpy(field, text, N - 1);
}

bool validClass(int32 index) noexcept { return index >= 0 && index < classCount; }

template <class Info>
void fillClass(int32 index, Info& info) noexcept {
    // These 16 raw bytes must equal the ones createInstance compares, because hosts hand the ID
    // back.
    std::memcpy(info.cid, (index == 0 ? identity::component : identity::controller).data(), 16);
    info.cardinality = kManyInstances;
    fill(info.category, index == 0 ? identity::componentCategory : identity::controllerCategory);
    fill(info.name, identity::name);
}

}  // namespace

tresult Factory::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IPluginFactory2*>(this);
    return answerQuery(queried, obj,
                       {{IPluginFactory::iid, self}, {IPluginFactory2::iid, self}, {FUnknown::iid, self}});
}

tresult Factory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = PFactoryInfo{};
    fill(info->vendor, identity::vendor);
    fill(info->url, identity::vendorUrl);
    info->flags = kUnicodeFactory;
    return kResultOk;
}

int32 Factory::countClasses() { return classCount; }

tresult Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (!info || !validClass(index)) return kInvalidArgument;
    *info = PClassInfo{};
    fillClass(index, *info);
    return kResultOk;
}

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (!info || !validClass(index)) return kInvalidArgument;
    *info = PClassInfo2{};
    fillClass(index, *info);
    info->classFlags = 0;
    fill(info->subCategories, index == 0 ? identity::componentSubCategories : "");
    fill(info->vendor, identity::vendor);
    fill(info->version, identity::version);
    fill(info->sdkVersion, identity::sdkVersion);
    return kResultOk;
}

// The new object is asked for the interface and its creation reference is given up, so an
// unsupported interface frees it again.
tresult Factory::createInstance(FIDString cid, FIDString interfaceId, void** obj) {
    if (!obj || !interfaceId) return kInvalidArgument;
    *obj = nullptr;
    FUnknown* object = nullptr;
    if (same(cid, identity::component)) {
        auto* processor = new (std::nothrow) Processor;
        if (!processor) return kOutOfMemory;
        // The processor inherits several interfaces, so the cast names the base through which
        // FUnknown is reached; a direct conversion would be ambiguous.
        object = static_cast<IComponent*>(processor);
    } else if (same(cid, identity::controller)) {
        auto* controller = new (std::nothrow) Controller;
        if (!controller) return kOutOfMemory;
        object = static_cast<IEditController*>(controller);
    } else {
        return kNoInterface;
    }
    // The result is saved first because release() may destroy the object, after which it must not
    // be used.
    const tresult result = object->queryInterface(interfaceId, obj);
    object->release();
    return result;
}

}  // namespace saturate
