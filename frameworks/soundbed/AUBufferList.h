#pragma once
// Buffer lists with storage of their own, views of a frame range, and the
// small operations on buffer lists the engine's units share.

#include "frameworks/soundbed/AUFormats.h"

#include <cstdint>
#include <vector>

class AUBufferList {
  public:
    AUBufferList() = default;
    virtual ~AUBufferList() = default;
    AUBufferList(const AUBufferList&) = delete;
    AUBufferList& operator=(const AUBufferList&) = delete;

    // Storage for `frames` frames of the format, zeroed. Throws CAException
    // -50 for a format without whole frames or more buffers than a list
    // holds, -108 when the memory cannot be had.
    void Allocate(const CAStreamBasicDescription& format, uint32_t frames);
    void Deallocate();
    uint32_t GetAllocatedFrames() const { return mAllocatedFrames; }

    // The list over the storage for `frames` frames of the format (at most
    // the allocated frames of the allocated format's layout, else
    // CAException -10874).
    plat::UnitBufferList& PrepareBuffer(const CAStreamBasicDescription& format, uint32_t frames);
    // The same shape with no data, for a renderer that hands back its own.
    plat::UnitBufferList& PrepareNullBuffer(const CAStreamBasicDescription& format,
                                            uint32_t frames);
    plat::UnitBufferList& GetBufferList() { return mList; }
    const plat::UnitBufferList& GetBufferList() const { return mList; }
    // The format of the last prepared list.
    const CAStreamBasicDescription& GetFormat() const { return mPrepared; }

  protected:
    CAStreamBasicDescription mFormat; // allocated for
    CAStreamBasicDescription mPrepared;
    plat::UnitBufferList mList;
    std::vector<uint8_t> mStorage;
    uint32_t mAllocatedFrames = 0;
    uint32_t mPreparedFrames = 0;
};

class AUExtendedBufferList : public AUBufferList {
  public:
    // A view of the prepared list's frames from `firstFrame`, `frames` of
    // them (-1: to the end), in `view`; false when the range is outside.
    bool GetBufferList(uint32_t firstFrame, int32_t frames, plat::UnitBufferList& view) const;
    using AUBufferList::GetBufferList;
};

namespace AUBufferListUtils {

// The samples: each buffer's bytes, as many as both buffers hold.
void CopyContents(plat::UnitBufferList& to, const plat::UnitBufferList& from);
// The list's record: its count, and each buffer's channels, size and data.
void CopyList(plat::UnitBufferList& to, const plat::UnitBufferList& from);
// A list of 1 to kMaxUnitBuffers buffers, each with data.
bool BufferIsValid(const plat::UnitBufferList& list);
// Zeroes every byte of every buffer.
void SilenceBuffer(plat::UnitBufferList& list);
// Gives each buffer the format's channels per buffer; false (the list left
// as it was) when the list holds another number of buffers.
bool FixChannelCount(plat::UnitBufferList& list, const CAStreamBasicDescription& format);

} // namespace AUBufferListUtils
