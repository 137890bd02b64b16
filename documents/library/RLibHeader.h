#pragma once
// Pictorion::RLibHeader: the list of items of an art library, as its header
// resource ('rLHR' 1) holds it. All numbers big-endian. The short form, the
// only one written: content type, item count n, form word, then n entries of
// item id, thumbnail id and text id (int16 each, 0 = none). The extended
// form (read only) announces itself by the form word 0x00010001 and follows
// n skipped short entries with a second block: content type, count m, an
// extra word and m entries that add two position values.
//
// Kept free of the rest of the program: the build's library tool writes
// its headers with the same code.

#include "documents/file/RIterator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pictorion {

// Resource type and id of the header.
constexpr uint32_t kLibHeaderType = 0x724C4852; // 'rLHR'
constexpr int16_t kLibHeaderId = 1;
// The form word of the extended form, and that of a frames library.
constexpr int32_t kLibExtendedForm = 0x00010001;
constexpr int32_t kLibFramesForm = 16;
constexpr uint32_t kLibFramesType = 0x74334441;  // 't3DA'
constexpr uint32_t kLibThumbnailType = 0x7454484D; // 'tTHM'
constexpr uint32_t kLibTextType = 0x74415458;      // 'tATX'
// Header flags: some entry names a thumbnail, a text.
constexpr int16_t kLibHasThumbnails = 1;
constexpr int16_t kLibHasTexts = 2;

struct RLibEntry {
    int16_t itemId = 0;
    int16_t thumbnailId = 0;
    int16_t textId = 0;
    int16_t positionA = 0;
    int16_t positionB = 0;
};

class RLibHeader {
  public:
    RLibHeader() = default;
    virtual ~RLibHeader();
    RLibHeader(const RLibHeader&) = delete;
    RLibHeader& operator=(const RLibHeader&) = delete;

    // Reads a header resource; 0, or 1 when its sizes are wrong (the header
    // is then empty).
    int16_t Parse(const void* data, uint32_t size);
    // The short form of the entries held, in a malloc'd block the caller
    // frees; -1 when no block can be had.
    int32_t Serialize(void** outBlock, uint32_t* outSize);

    // The first entry with the id; null when none.
    RLibEntry* FindEntry(int16_t id);
    // The entry at the iterator's position, which then advances; 0 at the end.
    int16_t NextEntry(RIterator& iterator, int16_t* outId, int16_t* outThumbnailId,
                      int16_t* outTextId) const;
    // 0, or -1 for an unknown id.
    int16_t GetEntryIds(int16_t id, int16_t* outThumbnailId, int16_t* outTextId);
    // A new entry at the end: its resource id becomes the text id for a
    // 'tATX' resource and the thumbnail id for a 'tTHM' one. -1 for an id
    // already held.
    int16_t AddEntry(int16_t id, int16_t resourceId, uint32_t resourceType);
    // Non-zero values replace the entry's ids; -1 for an unknown id.
    int16_t SetEntryIds(int16_t id, int16_t thumbnailId, int16_t textId);
    // -1 for an unknown id.
    int16_t RemoveEntry(int16_t id);

    uint32_t ContentType() const { return contentType_; }
    void SetContentType(uint32_t type) { contentType_ = type; }
    uint32_t Count() const { return count_; }
    int16_t Flags() const { return flags_; }
    bool IsExtended() const { return extended_ != 0; }
    int32_t FormWord() const { return formWord_; }
    int32_t ExtraWord() const { return extraWord_; }
    bool IsChanged() const { return changed_ != 0; }
    void SetChanged(bool on) { changed_ = on ? 1 : 0; }
    const std::vector<std::unique_ptr<RLibEntry>>& Entries() const { return entries_; }

  private:
    void Clear();
    void Append(const RLibEntry& entry);

    uint32_t contentType_ = 0;
    uint32_t count_ = 0;
    int16_t flags_ = 0;
    int16_t extended_ = 0;
    int32_t formWord_ = 0;
    int32_t extraWord_ = 0;
    int16_t changed_ = 0;
    std::vector<std::unique_ptr<RLibEntry>> entries_;
};

} // namespace Pictorion
