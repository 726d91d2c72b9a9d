// Reference counting for our objects (Ref<T>), an owning pointer for counted references we hold
// (IPtr<T>), and the small shared helpers of the object conventions.
#pragma once

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "vst3/vst/interfaces.h"

namespace saturate::vst {

// Base of every object we hand out, last among its bases. The count starts at 1, held by the creator;
// the last release deletes the object, whose destructor drops every reference it still holds.
template <class T>
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

protected:
    Ref() = default;
    ~Ref() = default;

    uint32 inc() noexcept { return static_cast<uint32>(count.fetch_add(1) + 1); }
    uint32 dec() noexcept {
        const int32 before = count.fetch_sub(1);
        if (before == 1) delete static_cast<T*>(this);
        return static_cast<uint32>(before - 1);
    }

private:
    std::atomic<int32> count{1};
};

// A counted reference to an interface: adds a reference on copy, releases on destruction.
template <class I>
class IPtr {
public:
    IPtr() noexcept = default;
    IPtr(std::nullptr_t) noexcept {}
    // Takes a new reference to p.
    explicit IPtr(I* p) noexcept : ptr(p) {
        if (ptr) ptr->addRef();
    }
    // Adopts the reference the caller already owns.
    static IPtr adopt(I* p) noexcept {
        IPtr r;
        r.ptr = p;
        return r;
    }
    IPtr(const IPtr& other) noexcept : IPtr(other.ptr) {}
    IPtr(IPtr&& other) noexcept : ptr(std::exchange(other.ptr, nullptr)) {}
    IPtr& operator=(IPtr other) noexcept {
        std::swap(ptr, other.ptr);
        return *this;
    }
    ~IPtr() {
        if (ptr) ptr->release();
    }

    I* get() const noexcept { return ptr; }
    I* operator->() const noexcept { return ptr; }
    I& operator*() const noexcept { return *ptr; }
    explicit operator bool() const noexcept { return ptr != nullptr; }
    void reset() noexcept { IPtr().swap(*this); }
    void swap(IPtr& other) noexcept { std::swap(ptr, other.ptr); }

private:
    I* ptr = nullptr;
};

// Asks any object for interface I; an empty pointer means "not offered".
template <class I>
IPtr<I> query(FUnknown* object) noexcept {
    void* out = nullptr;
    if (!object || object->queryInterface(I::iid.data(), &out) != kResultOk || !out) return {};
    return IPtr<I>::adopt(static_cast<I*>(out));
}

// True only if both identifiers exist and all 16 bytes are equal.
inline bool same(const char* a, const char* b) noexcept { return a && b && std::memcmp(a, b, 16) == 0; }
inline bool same(const char* a, const Uid& b) noexcept { return same(a, b.data()); }

// Copies a NUL-terminated UTF-16 text into a 128-unit string: at most 127 units and a terminating zero.
inline void copy(TChar* dst, const TChar* src) noexcept {
    int i = 0;
    if (src)
        for (; i < 127 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
}

// One row of an object's interface table: the identifier and the part of the object that answers it.
struct Answer {
    const Uid& iid;
    FUnknown* part;
};

// queryInterface by table: clears *obj, hands out the matching part with one more reference.
inline tresult answerQuery(const char* queried, void** obj, std::initializer_list<Answer> answers) noexcept {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    for (const Answer& a : answers) {
        if (same(queried, a.iid)) {
            a.part->addRef();
            *obj = a.part;
            return kResultOk;
        }
    }
    return kNoInterface;
}

}  // namespace saturate::vst
