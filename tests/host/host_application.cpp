#include "tests/host/host_application.h"

#include <algorithm>

namespace saturate::testhost {

using namespace vst;

IPtr<AttributeList> AttributeList::create() { return IPtr<AttributeList>::adopt(new AttributeList); }

tresult AttributeList::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IAttributeList*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IAttributeList::iid, self}});
}

template <class T>
const T* AttributeList::stored(AttrID id) {
    const Value* value = slot(id);
    return value ? std::get_if<T>(value) : nullptr;
}

AttributeList::Value* AttributeList::slot(AttrID id) {
    if (!id) return nullptr;
    for (auto& entry : entries)
        if (entry.first == id) return &entry.second;
    return nullptr;
}

const AttributeList::Value* AttributeList::find(const std::string& key) const {
    for (const auto& entry : entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

tresult AttributeList::put(AttrID id, Value value) {
    if (!id) return kInvalidArgument;
    if (Value* existing = slot(id))
        *existing = std::move(value);
    else
        entries.emplace_back(id, std::move(value));
    return kResultOk;
}

std::vector<std::string> AttributeList::keys() const {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.first);
    return out;
}

tresult AttributeList::setInt(AttrID id, int64 value) { return put(id, value); }

tresult AttributeList::getInt(AttrID id, int64& value) {
    const auto* v = stored<int64>(id);
    if (!v) return kResultFalse;
    value = *v;
    return kResultOk;
}

tresult AttributeList::setFloat(AttrID id, double value) { return put(id, value); }

tresult AttributeList::getFloat(AttrID id, double& value) {
    const auto* v = stored<double>(id);
    if (!v) return kResultFalse;
    value = *v;
    return kResultOk;
}

tresult AttributeList::setString(AttrID id, const TChar* string) {
    if (!string) return kInvalidArgument;
    return put(id, std::u16string(string));
}

tresult AttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
    const auto* v = stored<std::u16string>(id);
    if (!v) return kResultFalse;
    const std::size_t room = sizeInBytes / sizeof(TChar);
    if (!string || room == 0) return kInvalidArgument;
    const std::size_t units = std::min(v->size(), room - 1);
    std::copy_n(v->data(), units, string);
    string[units] = 0;
    return kResultOk;
}

tresult AttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
    if (!data && sizeInBytes > 0) return kInvalidArgument;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return put(id, std::vector<std::uint8_t>(bytes, bytes + sizeInBytes));
}

tresult AttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
    const auto* v = stored<std::vector<std::uint8_t>>(id);
    if (!v) return kResultFalse;
    data = v->data();
    sizeInBytes = static_cast<uint32>(v->size());
    return kResultOk;
}

IPtr<Message> Message::create() { return IPtr<Message>::adopt(new Message); }

Message::Message() : attributes(AttributeList::create()) {}

tresult Message::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IMessage*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IMessage::iid, self}});
}

FIDString Message::getMessageID() { return hasId ? id.c_str() : nullptr; }

void Message::setMessageID(FIDString text) {
    hasId = text != nullptr;
    id = text ? text : "";
}

IPtr<HostApplication> HostApplication::create() { return IPtr<HostApplication>::adopt(new HostApplication); }

tresult HostApplication::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IHostApplication*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IHostApplication::iid, self}});
}

tresult HostApplication::getName(TChar* name) {
    if (!name) return kInvalidArgument;
    copy(name, u"VANTORIX test host");
    return kResultOk;
}

tresult HostApplication::createInstance(const char* cid, const char* interfaceId, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    // The creation reference goes to the caller.
    if (same(cid, IMessage::iid) && same(interfaceId, IMessage::iid)) {
        if (creationFails) return kOutOfMemory;
        *obj = static_cast<IMessage*>(new Message);
        ++messages;
        return kResultOk;
    }
    if (same(cid, IAttributeList::iid) && same(interfaceId, IAttributeList::iid)) {
        if (creationFails) return kOutOfMemory;
        *obj = static_cast<IAttributeList*>(new AttributeList);
        return kResultOk;
    }
    return kNoInterface;
}

}  // namespace saturate::testhost
