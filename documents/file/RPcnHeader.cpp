/*
 * Holds the entries of a picture's header and the records of data they share, and turns both into
 * the bytes of the header resource and back. The entries and records are owned by their lists,
 * while map_ links the address of an entry to its record, so an entry must leave the map before it
 * is destroyed. MapShared and release keep each record's use count and drop the record with its
 * last use. Rectangles are in screen coordinates here and converted only in Parse and Serialize.
 */
#include "documents/file/RPcnHeader.h"

#include "documents/file/DocumentCoordinates.h"

#include "platform/toolbox/ResourceBytes.h"

#include <algorithm>
#include <new>

namespace Pictorion {

namespace {

dcRect ReadRect(plat::ResourceReader& in) {
    const plat::Rect r = in.rect();
    return dcRect{int16_t(r.left), int16_t(r.top), int16_t(r.right), int16_t(r.bottom)};
}

bool IsZero(const std::vector<uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

} // namespace

RPcnHeader::~RPcnHeader() = default;

void RPcnHeader::Clear() {
    // The map goes first, as it points into the two lists below.
    map_.clear();
    shared_.clear();
    entries_.clear();
}

// Parsing:
// 1. the count; a 'kPcn' tag right behind it marks version 10, otherwise
//    the marker and flags follow;
// 2. the entries in order, each whole and tagged, else stop with -1;
// 3. with flags bit 0, the version word, the row count and the rows: a row
//    maps its entry, when there is one, to the record of its data. Rows of
//    one identifier and data id share one record, so that the data stays
//    while any of their entries uses it.
int32_t RPcnHeader::Parse(const uint8_t* bytes, size_t size, const dcRect& canvas) {
    Clear();
    if (!bytes) return -1;
    plat::ResourceReader in({bytes, size});
    const uint16_t count = uint16_t(in.word());
    if (!in.ok()) return -1;
    // Looks ahead with a second reader, so that the first stays at offset 2. If the tag is there,
    // the entries start at 2; otherwise the marker is at 2, the flags at 4 and the entries at 8.
    const bool old = size >= 6 && uint32_t(plat::ResourceReader({bytes + 2, 4}).longWord()) ==
                                      kPcnEntryTag;
    uint32_t flags = 0;
    if (!old) {
        in.word(); // marker, not checked
        flags = uint32_t(in.longWord());
        if (!in.ok()) return -1;
    }
    const size_t entrySize = old ? kPcnOldEntrySize : kPcnEntrySize;
    for (uint16_t i = 0; i < count; ++i) {
        // Checked before reading, so that no partly read entry gets into the list. The entries
        // before it remain after the -1, which the caller takes as a damaged header.
        if (size - in.at() < entrySize) return -1;
        if (uint32_t(in.longWord()) != kPcnEntryTag) return -1;
        auto entry = std::make_unique<RPcnEntry>();
        entry->type = uint32_t(in.longWord());
        entry->id = in.word();
        // Type and id must be read by now, because they choose how the rectangle is converted.
        entry->rect = EntryRectToScreen(ReadRect(in), entry->type, entry->id, canvas);
        entry->value = old ? 0 : in.longWord();
        entries_.push_back(std::move(entry));
    }
    // The old layout has no flags, so it always ends here, without shared records.
    if (!(flags & kPcnFlagSharedRows)) return 0;
    in.word(); // version, not checked
    const uint16_t rows = uint16_t(in.word());
    if (!in.ok()) return -1;
    for (uint16_t i = 0; i < rows; ++i) {
        if (size - in.at() < kPcnSharedRowSize) return -1;
        const uint32_t type = uint32_t(in.longWord());
        const int16_t entryId = in.word();
        const int16_t dataId = in.word();
        const std::vector<uint8_t> identifier = in.bytes(16);
        RPcnEntry* entry = findExact(entryId, type);
        // Such a row is passed over without an error; an entry left unmapped reads the resource of
        // its own id.
        if (!entry || IsZero(identifier)) continue;
        if (RPcnShared* record = FindShared(entryId, type)) {
            ++record->useCount;
            continue;
        }
        t3da::UUIDRef uuid = t3da::UUIDFromBytes(identifier.data(), identifier.size(), nullptr);
        RPcnShared* record = FindSharedByIdentifier(uuid);
        if (!record || record->dataId != dataId || record->type != type)
            record = NewShared(std::move(uuid), type, dataId);
        MapShared(entryId, type, record);
    }
    return 0;
}

size_t RPcnHeader::SerializedSize() const {
    // The head of the shared rows is always counted, because Serialize writes it even when no
    // entry is mapped.
    return kPcnFixedSize + kPcnEntrySize * entries_.size() + kPcnSharedHeadSize +
           kPcnSharedRowSize * map_.size();
}

int32_t RPcnHeader::Serialize(std::vector<uint8_t>* out, const dcRect& canvas) const {
    // Both counts are stored as 16-bit words, so a longer list is refused rather than cut.
    if (!out || entries_.size() > 0xFFFF || map_.size() > 0xFFFF) return -1;
    try {
        plat::ResourceWriter w;
        w.out.reserve(SerializedSize());
        w.word(int(entries_.size()));
        w.word(kPcnMarker);
        w.longWord(int32_t(kPcnFlagSharedRows));
        for (const auto& e : entries_) {
            w.longWord(int32_t(kPcnEntryTag));
            w.longWord(int32_t(e->type));
            w.word(e->id);
            w.rect(rectToPlat(EntryRectToDocument(e->rect, e->type, e->id, canvas)));
            w.longWord(e->value);
        }
        w.word(kPcnVersion);
        // The count stands ahead of the rows and must match them. It does because MapShared maps
        // only entries in the list and RemoveEntry unmaps an entry before erasing it.
        w.word(int(map_.size()));
        // One row per mapped entry, in the entries' order.
        for (const auto& e : entries_) {
            auto it = map_.find(e.get());
            if (it == map_.end()) continue;
            w.longWord(int32_t(e->type));
            w.word(e->id);
            w.word(it->second->dataId);
            uint8_t identifier[16] = {};
            t3da::UUIDToBytes(it->second->identifier, identifier, sizeof identifier);
            w.out.insert(w.out.end(), identifier, identifier + sizeof identifier);
        }
        *out = std::move(w.out);
    } catch (const std::bad_alloc&) {
        // The caller's vector is assigned only at the end, so it keeps its content on this
        // failure.
        return -1;
    }
    return 0;
}

// Here -1 is an id like any other. The methods that change or map an entry use this lookup, so a
// wildcard cannot make them hit the wrong one.
RPcnEntry* RPcnHeader::findExact(int16_t id, uint32_t type) const {
    for (const auto& e : entries_)
        if (e->type == type && e->id == id) return e.get();
    return nullptr;
}

// An id of -1 matches the first entry of the type, in list order.
RPcnEntry* RPcnHeader::FindEntry(int16_t id, uint32_t type) const {
    for (const auto& e : entries_)
        if (e->type == type && (id == -1 || e->id == id)) return e.get();
    return nullptr;
}

RPcnEntry* RPcnHeader::SetEntry(int16_t id, uint32_t type, const dcRect& rect, int32_t value,
                                bool keep) {
    if (RPcnEntry* e = findExact(id, type)) {
        // keep protects only an entry that exists; a new one takes the given rectangle and value
        // either way.
        if (!keep) UpdateEntry(*e, rect, value);
        return e;
    }
    auto entry = std::make_unique<RPcnEntry>();
    entry->type = type;
    entry->id = id;
    entry->rect = rect;
    entry->value = value;
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

void RPcnHeader::UpdateEntry(RPcnEntry& entry, const dcRect& rect, int32_t value) {
    entry.rect = rect;
    entry.value = value;
}

int32_t RPcnHeader::RemoveEntry(int16_t id, uint32_t type) {
    RPcnEntry* e = findExact(id, type);
    if (!e) return 1;
    // Must come before the erase: MapShared finds the entry through the list, and the map would
    // otherwise keep the address of a destroyed entry.
    MapShared(id, type, nullptr);
    entries_.erase(std::find_if(entries_.begin(), entries_.end(),
                                [e](const auto& held) { return held.get() == e; }));
    return 0;
}

int16_t RPcnHeader::NextEntry(RIterator& it, int16_t* id, uint32_t* type, dcRect* rect,
                              int32_t* value) const {
    // The position is a plain index, so removing entries during a walk shifts it: with A, B, C and
    // A just returned it is 1, and once A is removed the next call gives C and misses B.
    if (it.position < 0 || size_t(it.position) >= entries_.size()) return 0;
    const RPcnEntry& e = *entries_[size_t(it.position)];
    ++it.position;
    if (id) *id = e.id;
    if (type) *type = e.type;
    if (rect) *rect = e.rect;
    if (value) *value = e.value;
    return 1;
}

int16_t RPcnHeader::HighestEntryId(uint32_t type) const {
    // Starting from 0 means that negative ids are ignored and a type without entries gives 0, so
    // the id after it is at least 1.
    int16_t highest = 0;
    for (const auto& e : entries_)
        if (e->type == type) highest = std::max(highest, e->id);
    return highest;
}

RPcnShared* RPcnHeader::FindShared(int16_t id, uint32_t type) const {
    RPcnEntry* e = findExact(id, type);
    if (!e) return nullptr;
    auto it = map_.find(e);
    return it == map_.end() ? nullptr : it->second;
}

RPcnShared* RPcnHeader::FindSharedByIdentifier(const t3da::UUIDRef& identifier) const {
    for (const auto& s : shared_)
        if (t3da::UUIDEqual(s->identifier, identifier)) return s.get();
    return nullptr;
}

RPcnShared* RPcnHeader::FindSharedByDataId(uint32_t type, int16_t dataId) const {
    for (const auto& s : shared_)
        if (s->type == type && s->dataId == dataId) return s.get();
    return nullptr;
}

// The new record belongs to the list but is not counted as used; the caller has to pass it to
// MapShared for its first use.
RPcnShared* RPcnHeader::NewShared(t3da::UUIDRef identifier, uint32_t type, int16_t dataId) {
    auto record = std::make_unique<RPcnShared>();
    record->identifier = std::move(identifier);
    record->type = type;
    record->dataId = dataId;
    shared_.push_back(std::move(record));
    return shared_.back().get();
}

void RPcnHeader::MapShared(int16_t id, uint32_t type, RPcnShared* record) {
    RPcnEntry* e = findExact(id, type);
    if (!e) return;
    auto it = map_.find(e);
    RPcnShared* old = it == map_.end() ? nullptr : it->second;
    // Mapping an entry again to the record it has must not count twice, nor release a record that
    // is about to be used.
    if (old == record) return;
    if (old) {
        map_.erase(it);
        // Example: an entry moves from a record with one use to another with two. The first is
        // destroyed here, and the second then counts three.
        release(old);
    }
    if (record) {
        map_[e] = record;
        ++record->useCount;
    }
}

void RPcnHeader::release(RPcnShared* record) {
    // Only the record in memory is dropped. Deleting the data from the archive is up to the
    // caller, who has to read the data id before the last use goes.
    if (--record->useCount > 0) return;
    shared_.erase(std::find_if(shared_.begin(), shared_.end(),
                               [record](const auto& held) { return held.get() == record; }));
}

} // namespace Pictorion
