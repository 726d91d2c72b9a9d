// The host context handed to initialize(): it names itself and creates the message and attribute
// list objects the plug-in's two halves exchange. Attributes are kept by key in the order they were
// first set, so a test can see exactly what a message carries.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "vst3/vst/ref.h"

namespace saturate::testhost {

class AttributeList final : public vst::IAttributeList, public vst::Ref<AttributeList> {
public:
    using Value = std::variant<vst::int64, double, std::u16string, std::vector<std::uint8_t>>;

    // Starts with one reference held by the creator; freed by its last release.
    AttributeList() = default;
    static vst::IPtr<AttributeList> create();

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    // A set replaces the value of an existing key in its place; a null key is refused.
    // A get answers kResultFalse for a missing key or a value of another kind.
    vst::tresult setInt(AttrID id, vst::int64 value) override;
    vst::tresult getInt(AttrID id, vst::int64& value) override;
    vst::tresult setFloat(AttrID id, double value) override;
    vst::tresult getFloat(AttrID id, double& value) override;
    vst::tresult setString(AttrID id, const vst::TChar* string) override;
    // Copies as many units as fit in sizeInBytes together with a terminating zero.
    vst::tresult getString(AttrID id, vst::TChar* string, vst::uint32 sizeInBytes) override;
    vst::tresult setBinary(AttrID id, const void* data, vst::uint32 sizeInBytes) override;
    // The pointer stays valid until the key is set again or the list is freed.
    vst::tresult getBinary(AttrID id, const void*& data, vst::uint32& sizeInBytes) override;

    // The keys in the order they were first set.
    std::vector<std::string> keys() const;
    // The value of a key, or null.
    const Value* find(const std::string& key) const;

private:
    friend class vst::Ref<AttributeList>;
    ~AttributeList() = default;

    vst::tresult put(AttrID id, Value value);
    Value* slot(AttrID id);
    template <class T>
    const T* stored(AttrID id);

    std::vector<std::pair<std::string, Value>> entries;
};

class Message final : public vst::IMessage, public vst::Ref<Message> {
public:
    // Starts with one reference held by the creator; freed by its last release.
    Message();
    static vst::IPtr<Message> create();

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    // Null until an ID is set; a null ID clears it.
    vst::FIDString getMessageID() override;
    void setMessageID(vst::FIDString id) override;
    // The message's own list, without an added reference (it lives as long as the message).
    vst::IAttributeList* getAttributes() override { return attributes.get(); }

    AttributeList& attributeList() noexcept { return *attributes.get(); }

private:
    friend class vst::Ref<Message>;
    ~Message() = default;

    bool hasId = false;
    std::string id;
    vst::IPtr<AttributeList> attributes;
};

class HostApplication final : public vst::IHostApplication, public vst::Ref<HostApplication> {
public:
    static vst::IPtr<HostApplication> create();

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    vst::tresult getName(vst::TChar* name) override;
    // Creates a Message (class and interface IMessage) or an AttributeList (both IAttributeList);
    // anything else answers kNoInterface with *obj null. With failures switched on it answers
    // kOutOfMemory instead of creating.
    vst::tresult createInstance(const char* cid, const char* iid, void** obj) override;

    void failCreation(bool fail = true) noexcept { creationFails = fail; }
    int messagesCreated() const noexcept { return messages; }

private:
    friend class vst::Ref<HostApplication>;
    HostApplication() = default;
    ~HostApplication() = default;

    bool creationFails = false;
    int messages = 0;
};

}  // namespace saturate::testhost
