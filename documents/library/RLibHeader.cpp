/*
 * Turns a library's header bytes into a list of entries and back, and keeps that list while items
 * are looked up and edited. Parse() replaces what is held, edits work in memory and set changed_,
 * and Serialize() writes the result without resetting that mark. Entries come in through Append(),
 * which sets the flags but not count_; its callers must do that, since lookups stop at count_ too.
 */
#include "documents/library/RLibHeader.h"

#include <cstdlib>

namespace Pictorion {

namespace {

uint32_t word(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// Ids are signed: the bytes FF FE read as -2.
int16_t half(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
void putWord(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void putHalf(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

// Three int16 values per short entry, five per extended one, and three 32-bit words before each
// list.
constexpr int64_t kShortEntry = 6;
constexpr int64_t kLongEntry = 10;
constexpr int64_t kFirstBlock = 12;
constexpr int64_t kSecondBlock = 12;

} // namespace

RLibHeader::~RLibHeader() = default;

void RLibHeader::Clear() {
    entries_.clear();
    contentType_ = 0;
    count_ = 0;
    formWord_ = 0;
    extraWord_ = 0;
}

void RLibHeader::Append(const RLibEntry& entry) {
    if (entry.thumbnailId != 0) flags_ |= kLibHasThumbnails;
    if (entry.textId != 0) flags_ |= kLibHasTexts;
    entries_.push_back(std::make_unique<RLibEntry>(entry));
}

int16_t RLibHeader::Parse(const void* data, uint32_t size) {
    Clear();
    if (!data || size < kFirstBlock) return 1;
    const auto* p = static_cast<const uint8_t*>(data);
    const uint32_t type = word(p);
    // The counts come from the file: every size is worked out in 64 bits,
    // so that no count wraps its product round.
    const int64_t n = word(p + 4);
    const int32_t form = int32_t(word(p + 8));
    flags_ = 0;
    if (form == kLibExtendedForm) {
        // For n = 2 and m = 1 the size must be 46: taking off 12 and 12 leaves 22, which is the
        // second block's 12 and one entry of 10. The match must be exact, and a second block
        // without entries is refused.
        const int64_t rest = int64_t(size) - kShortEntry * n - kFirstBlock;
        if (rest <= kSecondBlock) return 1;
        const uint8_t* second = p + kFirstBlock + kShortEntry * n;
        const int64_t m = word(second + 4);
        if (rest - kSecondBlock != kLongEntry * m) return 1;
        const uint8_t* e = second + kSecondBlock;
        for (int64_t i = 0; i < m; ++i, e += kLongEntry)
            Append({half(e), half(e + 2), half(e + 4), half(e + 6), half(e + 8)});
        contentType_ = word(second);
        count_ = uint32_t(m);
        extended_ = 1;
        extraWord_ = int32_t(word(second + 8));
    } else {
        // Looser than the extended form: bytes after the last entry are ignored.
        if (int64_t(size) - kFirstBlock < kShortEntry * n) return 1;
        const uint8_t* e = p + kFirstBlock;
        for (int64_t i = 0; i < n; ++i, e += kShortEntry)
            Append({half(e), half(e + 2), half(e + 4), 0, 0});
        // The frames form word overrides the stored type. It is kept in formWord_, so a serialized
        // frames list reads back the same way.
        contentType_ = form == kLibFramesForm ? kLibFramesType : type;
        count_ = uint32_t(n);
        extended_ = 0;
        formWord_ = form;
    }
    changed_ = 0;
    return 0;
}

// Positions from an extended header are not written, and its form word goes out as 0, as Parse()
// stores one only for the short form. Three entries take 12 + 3 * 6 = 30 bytes.
int32_t RLibHeader::Serialize(void** outBlock, uint32_t* outSize) {
    if (outBlock) *outBlock = nullptr;
    if (outSize) *outSize = 0;
    if (!outBlock) return -1;
    count_ = uint32_t(entries_.size());
    const size_t size = size_t(kFirstBlock + kShortEntry * int64_t(count_));
    auto* block = static_cast<uint8_t*>(std::malloc(size));
    if (!block) return -1;
    putWord(block, contentType_);
    putWord(block + 4, count_);
    putWord(block + 8, uint32_t(formWord_));
    uint8_t* e = block + kFirstBlock;
    for (const auto& entry : entries_) {
        putHalf(e, entry->itemId);
        putHalf(e + 2, entry->thumbnailId);
        putHalf(e + 4, entry->textId);
        e += kShortEntry;
    }
    *outBlock = block;
    if (outSize) *outSize = uint32_t(size);
    return 0;
}

// Each entry has its own allocation, so the pointer stays good while others are added or removed.
// It ends with its entry or the next Parse().
RLibEntry* RLibHeader::FindEntry(int16_t id) {
    for (uint32_t i = 0; i < count_ && i < entries_.size(); ++i)
        if (entries_[i]->itemId == id) return entries_[i].get();
    return nullptr;
}

int16_t RLibHeader::NextEntry(RIterator& iterator, int16_t* outId, int16_t* outThumbnailId,
                              int16_t* outTextId) const {
    if (iterator.position < 0 || uint32_t(iterator.position) >= count_ ||
        size_t(iterator.position) >= entries_.size())
        return 0;
    const RLibEntry& entry = *entries_[size_t(iterator.position)];
    ++iterator.position;
    if (outId) *outId = entry.itemId;
    if (outThumbnailId) *outThumbnailId = entry.thumbnailId;
    if (outTextId) *outTextId = entry.textId;
    return 1;
}

int16_t RLibHeader::GetEntryIds(int16_t id, int16_t* outThumbnailId, int16_t* outTextId) {
    const RLibEntry* entry = FindEntry(id);
    if (!entry) return -1;
    if (outThumbnailId) *outThumbnailId = entry->thumbnailId;
    if (outTextId) *outTextId = entry->textId;
    return 0;
}

int16_t RLibHeader::AddEntry(int16_t id, int16_t resourceId, uint32_t resourceType) {
    if (FindEntry(id)) return -1;
    RLibEntry entry;
    entry.itemId = id;
    if (resourceType == kLibTextType) entry.textId = resourceId;
    if (resourceType == kLibThumbnailType) entry.thumbnailId = resourceId;
    Append(entry);
    count_ = uint32_t(entries_.size());
    changed_ = 1;
    return 0;
}

// An id can be replaced but not cleared this way, and the header counts as changed even when both
// values are 0.
int16_t RLibHeader::SetEntryIds(int16_t id, int16_t thumbnailId, int16_t textId) {
    RLibEntry* entry = FindEntry(id);
    if (!entry) return -1;
    if (thumbnailId != 0) {
        entry->thumbnailId = thumbnailId;
        flags_ |= kLibHasThumbnails;
    }
    if (textId != 0) {
        entry->textId = textId;
        flags_ |= kLibHasTexts;
    }
    changed_ = 1;
    return 0;
}

int16_t RLibHeader::RemoveEntry(int16_t id) {
    for (size_t i = 0; i < entries_.size() && i < count_; ++i) {
        if (entries_[i]->itemId != id) continue;
        // Later entries move down one place, so a NextEntry() walk already past this one would
        // skip an entry.
        entries_.erase(entries_.begin() + std::ptrdiff_t(i));
        count_ = uint32_t(entries_.size());
        changed_ = 1;
        return 0;
    }
    return -1;
}

} // namespace Pictorion
