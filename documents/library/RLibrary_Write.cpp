// RLibrary: adding, writing and removing items, writing the header back,
// and creating a library file. Each change is one exclusive write of the
// file; the header is written before that write ends, so that the next
// writer, in this copy or another, finds the file whole.

#include "documents/library/LibraryWriting.h"
#include "documents/library/RLibrary.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/files/ImportMediaFile.h"
#include "documents/files/LibraryItems.h"

#include "archive/objects/RFile.h"
#include "framework/events/wkxToolbox.h"
#include "framework/memory/PolyBuf.h"
#include "framework/memory/memPtr.h"
#include "framework/memory/memory.h"

#include <cstdlib>
#include <cstring>

namespace Pictorion {

namespace {

// One write of the library: the header read again first when another
// writer was there.
class LibraryWrite {
  public:
    // Writes nest: AddItem holds one while WriteItemResource and Flush begin their own on the same
    // data, so BeginExclusiveWrite has to accept data that is already being written. When `waited`
    // is set, the header in memory may be out of date and is read again before the caller looks up
    // an entry or picks an id.
    explicit LibraryWrite(RLibraryData& data, bool reread = true) {
        BeginExclusiveWrite(record_, &data.file, &data);
        if (reread && record_.waited) data.ReadHeader(true);
    }
    // Ending the write here covers the early error returns of the methods that hold one.
    ~LibraryWrite() { EndExclusiveWrite(record_); }
    LibraryWrite(const LibraryWrite&) = delete;
    LibraryWrite& operator=(const LibraryWrite&) = delete;

  private:
    RLibExclusiveWrite record_;
};

// The item's data: a caller's block, an imported file or a file read whole.
class ItemSource {
  public:
    // A caller's block is borrowed and must outlive this object, while imported and read data are
    // owned and freed by Release. Failure is not reported separately: Bytes() stays null, which
    // AddItem turns into -1.
    ItemSource(uint32_t importKind, const fileSpec* file, const void* data, uint32_t size,
               const dcRect& bounds)
        : bounds_(bounds) {
        if (!file) {
            bytes_ = data;
            size_ = size;
        } else if (importKind != 0) {
            uint32_t got = 0;
            // The import is given bounds_ to fill in, so the item's size has to be taken from
            // Bounds() afterwards, not from the caller's rectangle.
            if (ImportMediaFile(&imported_, importKind, *file, &bounds_, &got, nullptr, nullptr) ==
                    0 &&
                imported_) {
                bytes_ = imported_->address();
                size_ = got;
            }
        } else {
            RFile whole(*file);
            int64_t length = 0;
            // Sizes are 32 bits in the archive calls. A longer file leaves Bytes() null, and its
            // buffer is still freed by Release.
            if (ReadWholeFile(whole, &read_, &length) == 0 && length <= int64_t(UINT32_MAX)) {
                bytes_ = read_;
                size_ = uint32_t(length);
            }
        }
    }
    ~ItemSource() { Release(); }
    ItemSource(const ItemSource&) = delete;
    ItemSource& operator=(const ItemSource&) = delete;

    // Runs twice in AddItem, once early and once from the destructor; the pointers set to null
    // make the second run do nothing.
    void Release() {
        if (imported_) {
            imported_->endAccess();
            imported_->release();
            delete imported_;
            imported_ = nullptr;
        }
        std::free(read_);
        read_ = nullptr;
        bytes_ = nullptr;
    }
    const void* Bytes() const { return bytes_; }
    uint32_t Size() const { return size_; }
    const dcRect& Bounds() const { return bounds_; }

  private:
    dcRect bounds_;
    const void* bytes_ = nullptr;
    uint32_t size_ = 0;
    PolyBuf* imported_ = nullptr;
    void* read_ = nullptr;
};

bool drawsThumbnail(uint32_t archiveType) {
    return archiveType == kContentBitmap || archiveType == kContentFlash ||
           archiveType == kContentMoveableBitmap;
}

// The item drawn into a port of its size, as a 48 x 48 thumbnail; sounds
// get the standard picture, other kinds none.
memObject* makeThumbnail(RQVKFile& file, uint32_t type, int16_t id, const dcRect& bounds,
                         uint32_t* outSize) {
    *outSize = 0;
    // These types have nothing to draw, so no port is passed.
    if (!drawsThumbnail(type)) return MakeLibraryThumbnail(type, 0, bounds, outSize);
    void* copy = nullptr;
    uint32_t size = 0;
    // The item is read back from the archive, so it must have been written there before this is
    // called.
    if (file.ReadResourceCopy(uint16_t(id), type, &copy, &size) != 0) return nullptr;
    memObject* item = nullptr;
    NewHandleFromData(&item, copy, size);
    std::free(copy);
    if (!item) return nullptr;
    // Moves the rectangle to the origin: left 10, top 20, right 110, bottom 95 becomes 0, 0, 100,
    // 75.
    const dcRect r{0, 0, int16_t(bounds.right - bounds.left), int16_t(bounds.bottom - bounds.top)};
    RLibPort port(r);
    memObject* thumbnail = nullptr;
    if (port.Port()) {
        DrawLibraryItem(item, size, type, r, 0, kLibraryDrawFit);
        thumbnail = MakeLibraryThumbnail(type, port.Port(), r, outSize);
    }
    port.Release();
    memFreeHandle(item);
    return thumbnail;
}

} // namespace

// The order is item, thumbnail, entry, title, header, all inside one exclusive write. The item
// goes first because the thumbnail is drawn from the stored copy, and the header goes last so that
// it names resources already in the file.
int32_t RLibrary::AddItem(uint32_t importKind, uint32_t type, const fileSpec* source,
                          const void* data, uint32_t size, const dcRect& bounds, int16_t wantedId,
                          const char* title, int16_t* outItemId) {
    if (outItemId) *outItemId = 0;
    RLibraryData& d = *data_;
    if (d.file.IsReadOnly()) return RQVKFile::ReadOnlyResult;
    if (type != d.archiveType) return -1;
    if (!source && !data) return 0;
    LibraryWrite write(d);

    ItemSource item(importKind, source, data, size, bounds);
    if (!item.Bytes()) return -1;
    // Chosen inside the write, after a possible reread, so that an id taken by another copy of the
    // program is seen.
    const int16_t id = wantedId != 0 ? wantedId : int16_t(d.file.NextResourceId(type, nullptr));
    if (id == 0) return kLibDamagedHeader;
    int32_t code = WriteLibraryItem(d.file, type, uint16_t(id), item.Bytes(), item.Size(),
                                    nullptr, nullptr);
    if (code == 0) code = resUpdateArchive(d.file.Archive());
    const dcRect itemBounds = item.Bounds();
    // The source can be large and is no longer needed, so it goes before the thumbnail is drawn.
    // The bounds were copied just above.
    item.Release();
    if (code) return code;

    uint32_t thumbnailSize = 0;
    memObject* thumbnail = makeThumbnail(d.file, type, id, itemBounds, &thumbnailSize);
    const uint32_t thumbnailType = GetCompanionResourceType(type);
    // The thumbnail is stored under the item's id, so the entry names that.
    const int16_t thumbnailId = thumbnail && thumbnailType ? id : 0;
    if (thumbnail) {
        if (thumbnailType) {
            // The thumbnail handle stays locked while its bytes are written, and is freed below
            // whether or not the write succeeds.
            code = WriteItemResource(id, id, thumbnailType, memLockHandle(thumbnail),
                                     thumbnailSize);
            memUnlockHandle(thumbnail);
        }
        memFreeHandle(thumbnail);
        if (code) {
            wkxDebugLog("Writing resource failed::%d\n", -1);
            return code;
        }
    }
    d.header.AddEntry(id, thumbnailId, thumbnailType);
    if (title) {
        code = WriteItemResource(id, id, kContentTextCompanion, title,
                                 uint32_t(std::strlen(title)));
        if (code) return code;
        // Names both resources together, since the title's own write passed 0 for the thumbnail.
        d.header.SetEntryIds(id, thumbnailId, id);
    }
    code = d.Flush();
    if (code) return code;
    // Set last, so a caller sees a nonzero id only when the whole addition succeeded.
    if (outItemId) *outItemId = id;
    return 0;
}

int32_t RLibrary::WriteItemResource(int16_t itemId, int16_t resourceId, uint32_t resourceType,
                                    const void* data, uint32_t size) {
    RLibraryData& d = *data_;
    if (d.file.IsReadOnly()) return RQVKFile::ReadOnlyResult;
    LibraryWrite write(d);
    int32_t code = d.file.WriteResourceTouch(uint16_t(resourceId), resourceType, data, size);
    if (code) return code;
    // A resource of any other type leaves the entry alone, and Flush then has nothing to write
    // unless the header had changed before.
    if (resourceType == kContentThumbnail) d.header.SetEntryIds(itemId, resourceId, 0);
    if (resourceType == kContentTextCompanion) d.header.SetEntryIds(itemId, 0, resourceId);
    // The resource is brought into the archive before the header that names it is written.
    code = resUpdateArchive(d.file.Archive());
    if (code == 0) code = d.Flush();
    return code;
}

int32_t RLibrary::WriteItemText(int16_t itemId, uint32_t type, const char* text, uint32_t length,
                                int16_t mode, int16_t value) {
    RLibraryData& d = *data_;
    if (d.file.IsReadOnly()) return RQVKFile::ReadOnlyResult;
    LibraryWrite write(d);
    const uint32_t companion = GetCompanionResourceType(type);
    // Looked up after the write has begun, because a reread may replace the entries. The pointer
    // is not used once SetEntryIds has run.
    const RLibEntry* entry = d.header.FindEntry(itemId);
    int16_t resourceId = 0;
    if (!entry)
        resourceId = companion ? int16_t(d.file.NextResourceId(companion, nullptr)) : 0;
    else if (mode != 1)
        resourceId = entry->textId;
    else
        resourceId = value != 0 ? value : entry->thumbnailId;
    d.header.SetEntryIds(itemId, resourceId, resourceId);
    int32_t code = 0;
    // With no text, a type without a companion or no id, the resource is skipped, but the entry's
    // change is still written below.
    if (length != 0 && text && companion && resourceId != 0) {
        // A text item keeps its text with the terminating zero.
        const uint32_t written = companion == kContentTextCompanion ? length + 1 : length;
        code = d.file.WriteResourceTouch(uint16_t(resourceId), companion, text, written);
    }
    if (code == 0) code = resUpdateArchive(d.file.Archive());
    if (code == 0) code = d.Flush();
    return code;
}

int32_t RLibrary::RemoveItem(int16_t itemId) {
    RLibraryData& d = *data_;
    if (d.file.IsReadOnly()) return RQVKFile::ReadOnlyResult;
    LibraryWrite write(d);
    // An item the header does not list counts as removed already, and the archive is not touched.
    if (!d.header.FindEntry(itemId)) return 0;
    d.header.RemoveEntry(itemId);
    const int32_t code = RemoveLibraryItem(d.file, d.archiveType, uint16_t(itemId));
    // Runs even when removing the resources failed, so that the file's header no longer lists the
    // item. The removal's error is reported before this one's.
    const int32_t flushed = d.Flush();
    return code ? code : flushed;
}

int32_t RLibrary::Flush() {
    return data_->Flush();
}

// Costs nothing when the header is unchanged, so the writing methods call it without checking.
int32_t RLibraryData::Flush() {
    if (file.IsReadOnly() || !header.IsChanged()) return 0;
    LibraryWrite write(*this);
    void* block = nullptr;
    uint32_t size = 0;
    if (header.Serialize(&block, &size) != 0) return -1;
    int32_t code = file.WriteResourceTouch(uint16_t(kLibHeaderId), kLibHeaderType, block, size);
    std::free(block);
    if (code == 0) code = resUpdateArchive(file.Archive());
    // Cleared after both steps have succeeded. After a failure the header still counts as changed,
    // and a later Flush, or the destructor's, tries again.
    if (code == 0) header.SetChanged(false);
    return code;
}

// Errors from creating or opening the file are returned as they are; a failure to write the first
// header becomes -1.
int32_t RLibrary::CreateFile() {
    RLibraryData& d = *data_;
    if (d.file.IsReadOnly()) return -1;
    if (int32_t code = d.file.Create()) return code;
    if (int32_t code = d.file.Open()) return code;
    // The header must carry the archive's type, which for toons and frames differs from the
    // library's content type, or ReadHeader would call it damaged.
    d.header.SetContentType(d.archiveType);
    {
        // A new file: there is no header to read again.
        LibraryWrite write(d, false);
        void* block = nullptr;
        uint32_t size = 0;
        int32_t code = d.header.Serialize(&block, &size);
        if (code == 0)
            code = d.file.WriteResource(uint16_t(kLibHeaderId), kLibHeaderType, block, size);
        // `block` is still null if Serialize gave nothing, and freeing null does nothing.
        std::free(block);
        if (code == 0) code = resUpdateArchive(d.file.Archive());
        if (code) return -1;
        d.header.SetChanged(false);
        // The header in memory now matches the file, so it is marked valid without reading it
        // back.
        d.headerValid = 1;
    }
    // Sent after the block above has ended the write, so a receiver may open or write the new
    // library. The data pointer carries the type's number itself: it must not be dereferenced or
    // freed.
    RMessage message(kMsgLibraryFileCreated, reinterpret_cast<void*>(uintptr_t(d.archiveType)),
                     0);
    if (RDocumentServices* services = GetDocumentServices()) services->TellApplication(message);
    return 0;
}

} // namespace Pictorion
