/*
 * Holds what page objects have in common: type and id, bounds, raw content, change flags and the
 * archive their resources come from. An object reads from its own archive if one is set, otherwise
 * from its owner's, and RemoveResources acts on that same archive. Save takes the bytes from
 * GetSaveData and writes them with the bounds and header value to the file it is given.
 */
#include "documents/pages/RPageObject.h"

#include "archive/objects/RQVKFile.h"
#include "documents/file/RPcnFile.h"
#include "framework/memory/memory.h"
#include "vdriver/packedPoint.h"

#include <cstring>
#include <new>

namespace Pictorion {

RPageObjectOwner::~RPageObjectOwner() = default;

resArchive RPageObjectOwner::GetArchiveHandle() {
    RQVKFile* file = GetArchive();
    if (!file) return nullptr;
    // The file is opened on demand; a failed open gives null, just as having no file does.
    if (!file->IsOpen() && file->Open() != 0) return nullptr;
    return file->Archive();
}

int32_t RPageObjectOwner::ReadResource(int16_t id, uint32_t type, memObject** outData,
                                       uint32_t* outSize) {
    // Cleared first, so the caller has a null handle even when there is no archive to read.
    if (outData) *outData = nullptr;
    RQVKFile* file = GetArchive();
    if (!file) return -1;
    return file->ReadResource(uint16_t(id), type, outData, outSize);
}

RPageObject::RPageObject(uint32_t type, int16_t id) : type_(type), id_(id) {}

RPageObject::RPageObject() : RPageObject(0, -1) {}

// The copy shares the source's raw bytes instead of duplicating them, and starts out as changed
// with its change mark at 0. Its use count is one above the source's, whose own count stays as it
// was.
RPageObject::RPageObject(const RPageObject& source)
    : owner_(source.owner_), type_(source.type_), id_(source.id_),
      rawUseCount_(int16_t(source.rawUseCount_ + 1)), changed_(1),
      reservedWord_(source.reservedWord_), bounds_(source.bounds_), raw_(source.raw_),
      rawSize_(source.rawSize_), ownArchive_(source.ownArchive_), playable_(source.playable_),
      changeMark_(0) {
    if (source.owner_ && source.owner_->GetOwnerKind() == kOwnerIsPage)
        linkValue_ = source.linkValue_;
}

RPageObject::~RPageObject() = default;

// The archive is not owned here. Null sends reads back to the owner's archive, and the previous
// pointer is returned so that a caller can put it back.
RQVKFile* RPageObject::SetArchive(RQVKFile* archive) {
    RQVKFile* previous = ownArchive_;
    ownArchive_ = archive;
    return previous;
}

RQVKFile* RPageObject::GetReadArchive() const {
    if (ownArchive_) return ownArchive_;
    return owner_ ? owner_->GetArchive() : nullptr;
}

int32_t RPageObject::RemoveResources() {
    RQVKFile* archive = GetReadArchive();
    // Having no archive, or one that is read-only, counts as success with nothing removed.
    if (!archive || archive->IsReadOnly()) return 0;
    return archive->RemoveResource(uint16_t(id_), type_);
}

void RPageObject::SetBounds(const dcRect& r) {
    bounds_ = r;
}

int32_t RPageObject::SetContent(void* data, uint32_t size) {
    if (data) {
        CopyRawData(data, size);
    } else {
        // Null data drops the bytes but still records the size, so GetContentSize can be nonzero
        // while GetContent gives null.
        raw_.reset();
        rawSize_ = size;
    }
    return 0;
}

void* RPageObject::CopyRawData(const void* data, uint32_t size) {
    // At least one byte is allocated, so empty content still gives a non-null pointer. A new
    // buffer is filled instead of the old one because copies of this object may share the old one,
    // and data may even point into it.
    std::shared_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size ? size : 1]);
    if (!copy) {
        raw_.reset();
        return nullptr;
    }
    if (size) std::memcpy(copy.get(), data, size);
    raw_ = std::move(copy);
    rawSize_ = size;
    return raw_.get();
}

void* RPageObject::GetContent() {
    return raw_.get();
}

uint32_t RPageObject::GetContentSize() {
    return rawSize_;
}

// Null means that no data is held in memory; Save then returns -1, and the page's writer reads the
// resource from the archive instead.
memObject* RPageObject::GetSaveData() {
    return nullptr;
}

uint32_t RPageObject::GetHeaderValue() {
    return 0;
}

// The change mark tells whether a change was made since the last time the
// changed flag was taken back: it falls to 0 when a set flag is changed
// outside an undo record's restoring, and rises to 1 when asked.
int16_t RPageObject::SetChanged(int16_t value, int16_t mark) {
    // A path-animated object keeps its changed flag whatever value is asked for; only the mark can
    // be raised.
    if (pathAnimated_) {
        if (mark) changeMark_ = 1;
        return changed_;
    }
    const int16_t previous = changed_;
    if (previous && !restoring_) changeMark_ = 0;
    // Comes after the reset so that a request wins: with the flag set and mark 1, the change mark
    // falls to 0 and ends at 1.
    if (mark) changeMark_ = 1;
    changed_ = value;
    return previous;
}

int16_t RPageObject::IsChanged() {
    return changed_;
}

int32_t RPageObject::Save(RPcnFile& file) {
    memObject* handle = GetSaveData();
    // The page's writer takes -1 as nothing to write, not as a failure.
    if (!handle) return -1;
    const void* data = memLockHandle(handle);
    if (!data) return memGetLastError();
    int32_t status = file.WriteResourceWithHeader(id_, type_, bounds_, int32_t(GetHeaderValue()),
                                                  data, memGetHandleSize(handle), false);
    // Unlocked before the status is looked at, so a failed write does not leave the handle locked.
    // The header and archive are updated only after a good write.
    memUnlockHandle(handle);
    if (status == 0) status = file.WriteHeader();
    if (status == 0) status = resUpdateArchive(file.Archive());
    return status;
}

int32_t RPageObject::DrawToPort(const dcRect&, uint16_t) {
    return 1;
}

// Unlike the copy constructor, this takes over the source's changed and removed flags, and leaves
// bounds, content and own archive as they were.
RPageObject& RPageObject::Assign(const RPageObject& source) {
    owner_ = source.owner_;
    type_ = source.type_;
    id_ = source.id_;
    runtimeLoaded_ = source.runtimeLoaded_;
    changed_ = source.changed_;
    removed_ = source.removed_;
    playable_ = source.playable_;
    rawUseCount_ = int16_t(source.rawUseCount_ + 1);
    return *this;
}

int16_t RPageObject::SetPlayable(int16_t value) {
    const int16_t previous = playable_;
    playable_ = value;
    return previous;
}

// Each corner is packed into one 32-bit value, and either pointer may be null if that corner is
// not wanted.
void RPageObject::GetRect(int32_t* topLeft, int32_t* bottomRight) const {
    if (topLeft) *topLeft = PackPoint(bounds_.left, bounds_.top);
    if (bottomRight) *bottomRight = PackPoint(bounds_.right, bounds_.bottom);
}

void RPageObject::SetRect(int32_t topLeft, int32_t bottomRight) {
    SetBounds(PackedRect(topLeft, bottomRight));
}

// The first argument becomes the changed flag and the second the mark, both cut to 16 bits; the
// earlier flag is returned.
int32_t RPageObject::Changed(int32_t what, int32_t value) {
    return SetChanged(int16_t(what), int16_t(value));
}

} // namespace Pictorion
