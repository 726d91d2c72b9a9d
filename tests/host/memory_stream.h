// A host stream in memory: read, write, seek and tell share one position and writes grow the
// buffer. Faults a hostile or broken host produces can be switched on: refused calls, short
// transfers and a size limit past which writes fail.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/vst/ref.h"

namespace saturate::testhost {

class MemoryStream final : public vst::IBStream, public vst::Ref<MemoryStream> {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A new stream holding bytes, positioned at 0; the caller owns the one reference.
    static vst::IPtr<MemoryStream> create(Bytes bytes = {});

    vst::tresult queryInterface(const char* queried, void** obj) override;
    vst::uint32 addRef() override { return inc(); }
    vst::uint32 release() override { return dec(); }

    // A read at or past the end delivers fewer bytes (possibly none) and still answers kResultOk.
    vst::tresult read(void* buffer, vst::int32 numBytes, vst::int32* numBytesRead) override;
    vst::tresult write(void* buffer, vst::int32 numBytes, vst::int32* numBytesWritten) override;
    // Positions past the end are allowed (a later write fills the gap with zeros); negative ones are not.
    vst::tresult seek(vst::int64 pos, vst::int32 mode, vst::int64* result) override;
    vst::tresult tell(vst::int64* pos) override;

    const Bytes& bytes() const noexcept { return data; }
    // Replaces the contents and moves the position to 0.
    void setBytes(Bytes bytes);
    vst::int64 position() const noexcept { return cursor; }

    // Every read (write) call answers kResultFalse and moves nothing.
    void refuseReads(bool refuse = true) noexcept { readsRefused = refuse; }
    void refuseWrites(bool refuse = true) noexcept { writesRefused = refuse; }
    // Each call moves at most this many bytes and still answers kResultOk; 0 removes the limit.
    void limitChunk(vst::int32 bytesPerCall) noexcept { chunk = bytesPerCall; }
    // The stream cannot grow past this size: a write stores what fits and answers kResultFalse
    // when something did not fit. Negative removes the limit.
    void limitSize(vst::int64 bytes) noexcept { sizeLimit = bytes; }

    int readCalls() const noexcept { return reads; }
    int writeCalls() const noexcept { return writes; }

private:
    friend class vst::Ref<MemoryStream>;
    explicit MemoryStream(Bytes bytes) : data(std::move(bytes)) {}
    ~MemoryStream() = default;

    Bytes data;
    vst::int64 cursor = 0;
    bool readsRefused = false, writesRefused = false;
    vst::int32 chunk = 0;
    vst::int64 sizeLimit = -1;
    int reads = 0, writes = 0;
};

}  // namespace saturate::testhost
