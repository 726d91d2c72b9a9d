/*
 * Serves a byte vector to code that expects a host stream. Read and write follow one pattern:
 * count the call, zero the reported byte count, then test for refusal, then for bad arguments, so
 * a refused or invalid call is still counted and reports 0 moved. What remains is trimmed by the
 * chunk limit, and for writes by the size limit, before the shared cursor advances.
 */
#include "tests/host/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace saturate::testhost {

using namespace vst;

IPtr<MemoryStream> MemoryStream::create(Bytes bytes) {
    return IPtr<MemoryStream>::adopt(new MemoryStream(std::move(bytes)));
}

tresult MemoryStream::queryInterface(const char* queried, void** obj) {
    auto* self = static_cast<IBStream*>(this);
    return answerQuery(queried, obj, {{FUnknown::iid, self}, {IBStream::iid, self}});
}

void MemoryStream::setBytes(Bytes bytes) {
    data = std::move(bytes);
    cursor = 0;
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    ++reads;
    if (numBytesRead) *numBytesRead = 0;
    if (readsRefused) return kResultFalse;
    if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
    const auto size = static_cast<int64>(data.size());
    // With 10 bytes and the cursor at 8, a request for 5 moves 2. After a seek to 12 the
    // difference is -2 and the clamp makes it 0.
    int64 moved = std::clamp<int64>(size - cursor, 0, numBytes);
    if (chunk > 0) moved = std::min<int64>(moved, chunk);
    if (moved > 0) std::memcpy(buffer, data.data() + cursor, static_cast<std::size_t>(moved));
    cursor += moved;
    if (numBytesRead) *numBytesRead = static_cast<int32>(moved);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    ++writes;
    if (numBytesWritten) *numBytesWritten = 0;
    if (writesRefused) return kResultFalse;
    if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
    int64 moved = numBytes;
    if (chunk > 0) moved = std::min<int64>(moved, chunk);
    bool cut = false;
    // The chunk limit has already been applied, so only the trimmed amount counts. With a limit of
    // 10 and the cursor at 8, a request for 5 stores 2 and answers kResultFalse; with a chunk of 2
    // it fits and answers kResultOk.
    if (sizeLimit >= 0 && cursor + moved > sizeLimit) {
        moved = std::max<int64>(sizeLimit - cursor, 0);
        cut = true;
    }
    if (moved > 0) {
        // Grows only when the write ends past the current size, so overwriting in the middle keeps
        // the bytes after it.
        if (cursor + moved > static_cast<int64>(data.size()))
            data.resize(static_cast<std::size_t>(cursor + moved));
        std::memcpy(data.data() + cursor, buffer, static_cast<std::size_t>(moved));
        cursor += moved;
    }
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(moved);
    return cut ? kResultFalse : kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    int64 base = 0;
    switch (mode) {
    case 0:
        base = 0;
        break;
    case 1:
        base = cursor;
        break;
    case 2:
        base = static_cast<int64>(data.size());
        break;
    default:
        return kInvalidArgument;
    }
    if (base + pos < 0) return kInvalidArgument;
    cursor = base + pos;
    if (result) *result = cursor;
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (!pos) return kInvalidArgument;
    *pos = cursor;
    return kResultOk;
}

}  // namespace saturate::testhost
