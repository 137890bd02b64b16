#pragma once
// The multi-frame image container ('t3DA'): a header, a frame offset table,
// tagged chunks (identifier, inner rectangle, frame index table) and the
// frames' data, big-endian throughout. The readers work on a block in
// memory and check every size, offset and count against it; they answer
// null, 0 or false for anything that does not hold together.

#include "framework/graphics/rects.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class memObject;

namespace t3da {

constexpr uint32_t kHeaderSize = 20;
constexpr uint32_t kSharedHeaderOffset = 20;
constexpr uint32_t kSharedHeaderSize = 8;
constexpr uint32_t kOffsetTable = 28; // frame offsets count from here
constexpr uint32_t kChunkHeaderSize = 8;

constexpr uint16_t kFlagCompleteFrames = 0x01;
constexpr uint16_t kFlagIndexTable = 0x02;
constexpr uint16_t kFlagInnerRect = 0x04;

constexpr uint32_t kTagGUID = 0x47554944; // "GUID"
constexpr uint32_t kTagINFR = 0x494E4652; // "INFR"
constexpr uint32_t kTagIDTB = 0x49445442; // "IDTB"

struct Header {
    uint32_t field0 = 0; // not interpreted
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameCount = 0;
    uint16_t field16 = 0; // non-zero; not otherwise interpreted
    uint16_t flags = 0;   // the low byte holds the flags
};

uint32_t ReadBE32(const void* address);
// 1 with the fields when the block holds a valid header, else 0.
int ReadHeader(const uint8_t* block, size_t length, Header* out);
// 1 with the chunk's tag and data length when 8 bytes are left, else 0.
int ReadChunkHeader(const uint8_t* address, size_t bytesLeft, uint32_t* tag, uint32_t* length);
// The data of the first chunk with the tag, inside the chunk area; null
// when there is none.
const uint8_t* FindChunk(const uint8_t* block, size_t length, uint32_t tag, uint32_t* dataLength);

// The frame at a display position as a bitmap record in a new handle (over
// the container's own bytes for complete frames), or null.
memObject* ExtractFrame(memObject* container, uint16_t position);
bool FormatTopBit(memObject* container);

// The container's identifier, from its "GUID" chunk.
using UUID = std::array<uint8_t, 16>;
using UUIDRef = std::shared_ptr<const UUID>;
UUIDRef CopyGUID(const uint8_t* block, size_t length);
// 1 with the inner rectangle when the flag is set and the chunk is there.
int GetInnerRect(const uint8_t* block, size_t length, dcRect* out);

// UUID helpers: from bytes (null for fewer than 16; the count used goes to
// *used), to bytes (0 when the buffer is too small, else 16), equality
// (the same object, or equal contents; false when either is null).
UUIDRef UUIDFromBytes(const uint8_t* bytes, size_t count, size_t* used);
size_t UUIDToBytes(const UUIDRef& uuid, uint8_t* buffer, size_t size);
bool UUIDEqual(const UUIDRef& a, const UUIDRef& b);

// Frames in display order. An iterator starts on its first frame; read the
// current index, then advance until advancing answers false.
class FramesIterator {
  public:
    virtual ~FramesIterator() = default;
    virtual uint16_t CurrentFrameIndex() const = 0;
    virtual bool Advance() = 0;
};

class OrderedFramesIterator : public FramesIterator {
  public:
    explicit OrderedFramesIterator(uint16_t count) : count_(count) {}
    uint16_t CurrentFrameIndex() const override { return position_; }
    bool Advance() override;

  private:
    uint16_t position_ = 0;
    uint16_t count_;
};

class IndexesTableFramesIterator : public FramesIterator {
  public:
    // Over `count` big-endian entries; count must be at least 1.
    IndexesTableFramesIterator(const uint8_t* entries, uint16_t count)
        : entry_(entries), left_(count) {}
    uint16_t CurrentFrameIndex() const override;
    bool Advance() override;

  private:
    const uint8_t* entry_;
    uint16_t left_;
};

// The iterator of a container's display order: its index table when it has
// one, else the frames in order. Null for an invalid container or an
// empty table.
std::unique_ptr<FramesIterator> MakeFramesIterator(const uint8_t* block, size_t length);

// A frame image built for the Flash conversion.
struct FrameImage {
    memObject* bitmap = nullptr;
    ~FrameImage();
};
void FreeFrameImageList(std::vector<FrameImage*>* list);

} // namespace t3da
