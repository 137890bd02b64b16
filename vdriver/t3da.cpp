/*
 * Reads a big-endian multi-frame container, takes single frames out of it and gives the order in
 * which to show them. The frame and chunk readers start from ReadHeader: readFrameTable adds the
 * check that the offset table fits, chunkArea finds the space between that table and frame 0, and
 * FindChunk walks it for a tag. ExtractFrame and MakeFramesIterator read the same index table, so
 * a display position means the same frame to both. Chunk pointers and index iterators point into
 * the caller's block and hold only while it stays in place.
 */
#include "vdriver/t3da.h"

#include "framework/memory/memory.h"

#include <cstring>

namespace t3da {

namespace {

uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// The header, and the whole offset table inside the block.
bool readFrameTable(const uint8_t* block, size_t length, Header* h) {
    return ReadHeader(block, length, h) &&
           uint64_t(kOffsetTable) + 4 * uint64_t(h->frameCount) <= length;
}

// The chunk area: after the offset table, up to the start of frame 0.
bool chunkArea(const uint8_t* block, size_t length, const uint8_t** area, size_t* areaLength) {
    Header h;
    if (!readFrameTable(block, length, &h)) return false;
    // Stored offsets count from byte 28, where the table itself starts. With 3 frames the table
    // ends at 40; a first offset of 52 puts frame 0 at 80 and leaves 40 bytes for chunks. A first
    // offset of 12 leaves an empty area, which is valid.
    uint64_t first = kOffsetTable + uint64_t(ReadBE32(block + kOffsetTable));
    uint64_t start = kOffsetTable + 4 * uint64_t(h.frameCount);
    if (first < start || first > length) return false;
    *area = block + start;
    *areaLength = size_t(first - start);
    return true;
}

} // namespace

uint32_t ReadBE32(const void* address) {
    const auto* p = static_cast<const uint8_t*>(address);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int ReadHeader(const uint8_t* block, size_t length, Header* out) {
    if (!block || length < kHeaderSize) return 0;
    Header h;
    h.field0 = ReadBE32(block);
    h.width = ReadBE32(block + 4);
    h.height = ReadBE32(block + 8);
    h.frameCount = ReadBE32(block + 12);
    h.field16 = be16(block + 16);
    h.flags = be16(block + 18);
    if (!h.width || !h.height || !h.frameCount || !h.field16) return 0;
    if (out) *out = h;
    return 1;
}

int ReadChunkHeader(const uint8_t* address, size_t bytesLeft, uint32_t* tag, uint32_t* length) {
    if (!address || !tag || !length || bytesLeft < kChunkHeaderSize) return 0;
    *tag = ReadBE32(address);
    *length = ReadBE32(address + 4);
    return 1;
}

// Chunks back to back; the walk stops at a chunk whose data would pass the
// end of the area.
const uint8_t* FindChunk(const uint8_t* block, size_t length, uint32_t tag, uint32_t* dataLength) {
    const uint8_t* p = nullptr;
    size_t left = 0;
    if (!chunkArea(block, length, &p, &left)) return nullptr;
    uint32_t found = 0, size = 0;
    while (ReadChunkHeader(p, left, &found, &size)) {
        // ReadChunkHeader has just made sure that left is at least 8, so this subtraction cannot
        // wrap.
        if (size > left - kChunkHeaderSize) return nullptr;
        if (found == tag) {
            if (dataLength) *dataLength = size;
            return p + kChunkHeaderSize;
        }
        p += kChunkHeaderSize + size;
        left -= kChunkHeaderSize + size;
    }
    return nullptr;
}

memObject* ExtractFrame(memObject* container, uint16_t position) {
    if (!container) return nullptr;
    size_t length = memGetHandleSize(container);
    auto* block = static_cast<uint8_t*>(memDerefHandle(container));
    Header h;
    if (!block || !readFrameTable(block, length, &h)) return nullptr;

    uint32_t index = position;
    if (h.flags & kFlagIndexTable) {
        uint32_t size = 0;
        const uint8_t* table = FindChunk(block, length, kTagIDTB, &size);
        if (!table || size < 2) return nullptr;
        uint32_t count = be16(table);
        // The table is a 16-bit count followed by that many 16-bit frame numbers. For the values
        // 3, 2, 0, 2 the chunk needs 2 + 2 * 3 = 8 bytes, and position 1 shows frame 0.
        if (position >= count || 2 + 2 * uint64_t(count) > size) return nullptr;
        index = be16(table + 2 + 2 * position);
    }
    if (index >= h.frameCount) return nullptr;
    uint64_t start = kOffsetTable + uint64_t(ReadBE32(block + kOffsetTable + 4 * index));
    // No frame length is stored: a frame runs to the start of the next one in the offset table,
    // and the last runs to the end of the block.
    uint64_t end = index + 1 < h.frameCount
                       ? kOffsetTable + uint64_t(ReadBE32(block + kOffsetTable + 4 * (index + 1)))
                       : length;
    if (start > end || end > length) return nullptr;
    uint32_t size = uint32_t(end - start);

    // Complete frames carry everything they need. The others get the container's 8 shared bytes
    // put in front, so their record is 8 bytes longer than the stored data.
    if (h.flags & kFlagCompleteFrames) return memAllocHandleFromPtr(block + start, size);
    if (size > UINT32_MAX - kSharedHeaderSize) return nullptr;
    memObject* frame = memAllocHandle(kSharedHeaderSize + size);
    auto* bytes = static_cast<uint8_t*>(frame ? memDerefHandle(frame) : nullptr);
    if (!bytes) {
        if (frame) memFreeHandle(frame);
        return nullptr;
    }
    // The container may have moved while the new block was had.
    block = static_cast<uint8_t*>(memDerefHandle(container));
    // start and size were kept as numbers, not pointers, so they still hold once block has been
    // fetched again.
    std::memcpy(bytes, block + kSharedHeaderOffset, kSharedHeaderSize);
    std::memcpy(bytes + kSharedHeaderSize, block + start, size);
    return frame;
}

bool FormatTopBit(memObject* container) {
    if (!container) return false;
    size_t length = memGetHandleSize(container);
    auto* block = static_cast<uint8_t*>(memDerefHandle(container));
    // Byte 26 lies in the shared header, bytes 20 to 27, so the length test asks for all of it.
    return block && length >= kOffsetTable && (block[26] & 0x80);
}

UUIDRef CopyGUID(const uint8_t* block, size_t length) {
    uint32_t size = 0;
    const uint8_t* data = FindChunk(block, length, kTagGUID, &size);
    if (!data) return nullptr;
    return UUIDFromBytes(data, size, nullptr);
}

// Needs both the flag and a chunk of at least 8 bytes. Passing null for out just asks whether the
// rectangle is there.
int GetInnerRect(const uint8_t* block, size_t length, dcRect* out) {
    Header h;
    if (!ReadHeader(block, length, &h) || !(h.flags & kFlagInnerRect)) return 0;
    uint32_t size = 0;
    const uint8_t* data = FindChunk(block, length, kTagINFR, &size);
    if (!data || size < 8) return 0;
    if (out) {
        // The cast brings back the sign: 0xFFFB becomes -5.
        out->left = int16_t(be16(data));
        out->top = int16_t(be16(data + 2));
        out->right = int16_t(be16(data + 4));
        out->bottom = int16_t(be16(data + 6));
    }
    return 1;
}

UUIDRef UUIDFromBytes(const uint8_t* bytes, size_t count, size_t* used) {
    if (used) *used = 0;
    if (!bytes || count < 16) return nullptr;
    auto uuid = std::make_shared<UUID>();
    std::memcpy(uuid->data(), bytes, 16);
    if (used) *used = 16;
    return uuid;
}

size_t UUIDToBytes(const UUIDRef& uuid, uint8_t* buffer, size_t size) {
    if (!uuid || !buffer || size < 16) return 0;
    std::memcpy(buffer, uuid->data(), 16);
    return 16;
}

bool UUIDEqual(const UUIDRef& a, const UUIDRef& b) {
    // Catches the shared object early; when both are null the pointers match too, and bool(a)
    // turns that into false.
    if (a == b) return bool(a);
    return a && b && *a == *b;
}

bool OrderedFramesIterator::Advance() {
    ++position_;
    return position_ < count_;
}

uint16_t IndexesTableFramesIterator::CurrentFrameIndex() const {
    return be16(entry_);
}

bool IndexesTableFramesIterator::Advance() {
    // On the last entry entry_ stays put, so CurrentFrameIndex never reads past the table.
    if (left_ <= 1) {
        left_ = 0;
        return false;
    }
    --left_;
    entry_ += 2;
    return true;
}

std::unique_ptr<FramesIterator> MakeFramesIterator(const uint8_t* block, size_t length) {
    Header h;
    if (!readFrameTable(block, length, &h)) return nullptr;
    if (h.flags & kFlagIndexTable) {
        uint32_t size = 0;
        const uint8_t* table = FindChunk(block, length, kTagIDTB, &size);
        if (!table || size < 2) return nullptr;
        uint16_t count = be16(table);
        // An empty table is refused because an iterator must have a first frame to stand on.
        if (count == 0 || 2 + 2 * uint64_t(count) > size) return nullptr;
        return std::make_unique<IndexesTableFramesIterator>(table + 2, count);
    }
    // Positions are 16-bit, so 70000 frames are shown as the first 65535.
    uint16_t count = h.frameCount > 0xFFFF ? 0xFFFF : uint16_t(h.frameCount);
    return std::make_unique<OrderedFramesIterator>(count);
}

FrameImage::~FrameImage() {
    if (bitmap) memFreeHandle(bitmap);
}

// Frees the images and the vector itself, so both must have come from new. Null entries do no
// harm.
void FreeFrameImageList(std::vector<FrameImage*>* list) {
    if (!list) return;
    for (FrameImage* image : *list)
        delete image;
    delete list;
}

} // namespace t3da
