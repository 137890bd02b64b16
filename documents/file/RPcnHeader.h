#pragma once
// Pictorion::RPcnHeader: the header table of a picture file in memory. It
// lists every resource of the picture with its type, id, rectangle (screen
// coordinates) and a 32-bit value, in the page's stacking order, and maps
// the entries whose multi-frame animation ('t3DA') data is shared to one
// record per stored copy.
//
// Stored as resource 'tPcn' 1, big-endian:
//   count n (2), marker 0xFFFD (2), flags (4; bit 0: shared rows follow),
//   n entries of 22 bytes: tag 'kPcn', type, id, top, left, bottom, right
//     (document coordinates), value,
//   version 12 (2), row count m (2),
//   m rows of 24 bytes: entry type, entry id, data id, 16-byte identifier.
// Version 10 tables have neither marker nor flags, and 18-byte entries
// without the value; they are read, never written.

#include "documents/file/RIterator.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"
#include "vdriver/t3da.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Pictorion {

constexpr uint32_t kPcnHeaderType = fourCC("tPcn");
constexpr int16_t kPcnHeaderId = 1;
constexpr uint32_t kPcnEntryTag = fourCC("kPcn");
constexpr uint16_t kPcnMarker = 0xFFFD;
constexpr uint32_t kPcnFlagSharedRows = 0x1;
constexpr uint16_t kPcnVersion = 12;
constexpr size_t kPcnFixedSize = 8;       // count, marker, flags
constexpr size_t kPcnEntrySize = 22;
constexpr size_t kPcnOldEntrySize = 18;   // version 10
constexpr size_t kPcnSharedHeadSize = 4;  // version, row count
constexpr size_t kPcnSharedRowSize = 24;
// The one type whose data entries may share.
constexpr uint32_t kSharedDataType = fourCC("t3DA");

struct RPcnEntry {
    uint32_t type = 0;
    int16_t id = 0;
    dcRect rect;
    int32_t value = 0;
};

// One stored copy of shared data; useCount is the number of entries mapped
// to it (wider than the 16 bits a table could need, so that no table of
// 65535 entries and rows can wrap it).
struct RPcnShared {
    t3da::UUIDRef identifier;
    uint32_t type = 0;
    int16_t dataId = 0;
    int32_t useCount = 0;
};

class RPcnHeader {
  public:
    RPcnHeader() = default;
    virtual ~RPcnHeader();
    RPcnHeader(const RPcnHeader&) = delete;
    RPcnHeader& operator=(const RPcnHeader&) = delete;

    // Drops every entry and shared record.
    void Clear();
    // Replaces the table by the stored bytes, entry rectangles converted for
    // the canvas. 0, or -1 when the bytes end early or an entry lacks its
    // tag; what was read before that stays.
    int32_t Parse(const uint8_t* bytes, size_t size, const dcRect& canvas);
    // The stored form (version 12) for the canvas; -1 when the table holds
    // more entries or rows than a count can say, or memory runs out.
    int32_t Serialize(std::vector<uint8_t>* out, const dcRect& canvas) const;
    size_t SerializedSize() const;

    // The first entry of the type whose id matches (-1 matches any).
    RPcnEntry* FindEntry(int16_t id, uint32_t type) const;
    // Adds an entry at the end or, unless keep is set, gives the existing
    // one the rectangle and value. The entry.
    RPcnEntry* SetEntry(int16_t id, uint32_t type, const dcRect& rect, int32_t value, bool keep);
    static void UpdateEntry(RPcnEntry& entry, const dcRect& rect, int32_t value);
    // Removes the entry (and its use of a shared record); 1 when absent.
    int32_t RemoveEntry(int16_t id, uint32_t type);
    // The entry at the iterator, which moves on; 0 at the end.
    int16_t NextEntry(RIterator& it, int16_t* id, uint32_t* type, dcRect* rect,
                      int32_t* value) const;
    size_t EntryCount() const { return entries_.size(); }
    const RPcnEntry& EntryAt(size_t index) const { return *entries_[index]; }
    // The highest id among the entries of the type; 0 when there is none.
    int16_t HighestEntryId(uint32_t type) const;

    // The record the entry (exactly this id and type) is mapped to, or null.
    RPcnShared* FindShared(int16_t id, uint32_t type) const;
    RPcnShared* FindSharedByIdentifier(const t3da::UUIDRef& identifier) const;
    RPcnShared* FindSharedByDataId(uint32_t type, int16_t dataId) const;
    // A new record without uses, owned by the header.
    RPcnShared* NewShared(t3da::UUIDRef identifier, uint32_t type, int16_t dataId);
    // Maps the entry to the record (null unmaps): the record it was mapped
    // to loses one use and goes at 0, the new one gains one. Nothing when
    // the entry does not exist.
    void MapShared(int16_t id, uint32_t type, RPcnShared* record);
    size_t SharedRowCount() const { return map_.size(); }
    size_t SharedRecordCount() const { return shared_.size(); }

  private:
    RPcnEntry* findExact(int16_t id, uint32_t type) const;
    void release(RPcnShared* record);

    std::vector<std::unique_ptr<RPcnEntry>> entries_;
    std::vector<std::unique_ptr<RPcnShared>> shared_;
    std::map<const RPcnEntry*, RPcnShared*> map_;
};

} // namespace Pictorion
