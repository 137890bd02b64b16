/*
 * Keeps one block of bytes, cut into equal strides with one for each buffer, and hands out buffer
 * lists that point into it. Allocate must come before PrepareBuffer, and a view of a frame range
 * is cut from the list prepared last. PrepareNullBuffer makes a list without using the block.
 * Pointers from a prepared list do not outlast the next Allocate or Deallocate. The helpers at the
 * end work on lists from anywhere.
 */
#include "frameworks/soundbed/AUBufferList.h"

#include "framework/files/FileException.h"
#include "platform/audiounit/UnitStatus.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The bytes one buffer of the format takes for `frames` frames.
uint64_t bufferBytes(const CAStreamBasicDescription& format, uint32_t frames) {
    // Widened before multiplying: 8 bytes times 600 million frames is already more than 32 bits
    // hold.
    return uint64_t(format.mBytesPerFrame) * frames;
}

// Must run before shape, which writes one entry for each of the format's buffers and relies on the
// list having room for them.
void checkLayout(const CAStreamBasicDescription& format) {
    const uint32_t buffers = format.bufferCount();
    if (format.mBytesPerFrame == 0 || buffers == 0 || buffers > plat::kMaxUnitBuffers)
        throw CAException(plat::kUnitParam);
}

void shape(plat::UnitBufferList& list, const CAStreamBasicDescription& format, uint32_t frames) {
    list.count = format.bufferCount();
    for (uint32_t i = 0; i < list.count; ++i) {
        list.buffers[i].channels = format.channelsPerBuffer();
        list.buffers[i].byteSize = uint32_t(bufferBytes(format, frames));
        list.buffers[i].data = nullptr;
    }
}

} // namespace

void AUBufferList::Allocate(const CAStreamBasicDescription& format, uint32_t frames) {
    checkLayout(format);
    const uint64_t total = bufferBytes(format, frames) * format.bufferCount();
    if (total > UINT32_MAX) throw CAException(plat::kUnitMemory);
    try {
        mStorage.assign(size_t(total), 0);
    } catch (const std::bad_alloc&) {
        throw CAException(plat::kUnitMemory);
    }
    // The fields change only once the storage is there, so a throw above leaves the old format and
    // frame count in place.
    mFormat = format;
    mPrepared = format;
    mAllocatedFrames = frames;
    mPreparedFrames = 0;
    // The old list may point into storage that was just replaced, so it is emptied.
    mList = {};
}

void AUBufferList::Deallocate() {
    mStorage.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back.
    mStorage.shrink_to_fit();
    mAllocatedFrames = 0;
    mPreparedFrames = 0;
    mList = {};
}

plat::UnitBufferList& AUBufferList::PrepareBuffer(const CAStreamBasicDescription& format,
                                                  uint32_t frames) {
    checkLayout(format);
    // The format may differ from the allocated one if the buffer count is equal and the bytes fit.
    // With 512 frames of 4 bytes allocated, 256 frames of 8 bytes pass and 512 of them don't.
    if (frames > mAllocatedFrames || format.bufferCount() != mFormat.bufferCount() ||
        bufferBytes(format, frames) > bufferBytes(mFormat, mAllocatedFrames))
        throw CAException(plat::kUnitErrTooManyFrames);
    shape(mList, format, frames);
    mPrepared = format;
    // The stride comes from the allocation, not the request: with 512 frames of 4 bytes allocated,
    // buffer 1 starts at byte 2048 even when 100 frames are prepared.
    const uint64_t stride = bufferBytes(mFormat, mAllocatedFrames);
    for (uint32_t i = 0; i < mList.count; ++i)
        mList.buffers[i].data = mStorage.data() + stride * i;
    mPreparedFrames = frames;
    return mList;
}

// Needs no earlier Allocate and has no frame limit, because no storage is handed out.
plat::UnitBufferList& AUBufferList::PrepareNullBuffer(const CAStreamBasicDescription& format,
                                                      uint32_t frames) {
    checkLayout(format);
    shape(mList, format, frames);
    mPrepared = format;
    mPreparedFrames = frames;
    return mList;
}

bool AUExtendedBufferList::GetBufferList(uint32_t firstFrame, int32_t frames,
                                         plat::UnitBufferList& view) const {
    // Checked before the unsigned subtraction, which would wrap otherwise. A start equal to the
    // prepared frames is allowed and gives an empty view.
    if (firstFrame > mPreparedFrames) return false;
    const uint32_t left = mPreparedFrames - firstFrame;
    const uint32_t count = frames < 0 ? left : uint32_t(frames);
    if (count > left) return false;
    view.count = mList.count;
    for (uint32_t i = 0; i < mList.count; ++i) {
        const plat::UnitBuffer& whole = mList.buffers[i];
        view.buffers[i].channels = whole.channels;
        // With 512 frames of 4 bytes prepared, a view from frame 128 to the end has 384 frames:
        // 1536 bytes from offset 512.
        view.buffers[i].byteSize = count * mPrepared.mBytesPerFrame;
        // Null stays null, as adding an offset to it would make a pointer that looks usable.
        view.buffers[i].data = whole.data ? static_cast<uint8_t*>(whole.data) +
                                                size_t(firstFrame) * mPrepared.mBytesPerFrame
                                          : nullptr;
    }
    return true;
}

namespace AUBufferListUtils {

void CopyContents(plat::UnitBufferList& to, const plat::UnitBufferList& from) {
    const uint32_t count = std::min(to.count, from.count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!to.buffers[i].data || !from.buffers[i].data) continue;
        // memmove lets the two buffers overlap. The target's byteSize is not changed, even when
        // fewer bytes were copied.
        std::memmove(to.buffers[i].data, from.buffers[i].data,
                     std::min(to.buffers[i].byteSize, from.buffers[i].byteSize));
    }
}

void CopyList(plat::UnitBufferList& to, const plat::UnitBufferList& from) {
    to.count = std::min(from.count, plat::kMaxUnitBuffers);
    // Copies pointers, not samples, so both lists then share the same memory.
    std::copy_n(from.buffers, to.count, to.buffers);
}

bool BufferIsValid(const plat::UnitBufferList& list) {
    if (list.count == 0 || list.count > plat::kMaxUnitBuffers) return false;
    return std::all_of(list.buffers, list.buffers + list.count,
                       [](const plat::UnitBuffer& b) { return b.data != nullptr; });
}

void SilenceBuffer(plat::UnitBufferList& list) {
    for (uint32_t i = 0; i < std::min(list.count, plat::kMaxUnitBuffers); ++i)
        if (list.buffers[i].data) std::memset(list.buffers[i].data, 0, list.buffers[i].byteSize);
}

bool FixChannelCount(plat::UnitBufferList& list, const CAStreamBasicDescription& format) {
    if (list.count != format.bufferCount()) return false;
    for (uint32_t i = 0; i < list.count; ++i)
        list.buffers[i].channels = format.channelsPerBuffer();
    return true;
}

} // namespace AUBufferListUtils
