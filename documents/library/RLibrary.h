#pragma once
// Pictorion::RLibrary: a handle on an art library file (".dlb"), a resource
// archive of the items of one content type: backgrounds 'tBMP', sounds
// 'tWAV', stamps 'tSTM', stickers 'tSWF', toons 'tSWA', movies 'tMOV' or
// frames 't3DA'. Each item is a resource of the archive's content type with
// an optional thumbnail 'tTHM' and title 'tATX'; the header 'rLHR' 1 lists
// them (RLibHeader). Every handle opened on one path shares one
// RLibraryData, which holds the header and the open archive and is
// destroyed with the last handle (its changed header written first).
//
// Writing (RLibrary_Write.cpp) goes through an exclusive write of the file
// (LibraryWriting.h), which keeps other running copies of the program from
// writing the same file at the same time.

#include "documents/library/RLibHeader.h"
#include "documents/pages/RPageObjectOwner.h"

#include "archive/objects/RQVKFile.h"
#include "framework/core/wkxObject.h"
#include "framework/files/fileLock.h"
#include "framework/graphics/rects.h"

#include <cstdint>

class memObject;

namespace Pictorion {

class RPageObject;
struct RLibExclusiveWrite;

extern const wkxClassRecord RLibraryClass; // "RLibrary"

// What the library answers for a damaged header.
constexpr int16_t kLibDamagedHeader = 10357;
// Posted to the application when a library file changed (data: its path),
// handed to it when one was created (data: the content type).
constexpr uint32_t kMsgLibraryFileChanged = 5569;
constexpr uint32_t kMsgLibraryFileCreated = 5574;
// ReadItemResource: which resource of the item.
constexpr int16_t kLibReadThumbnail = 1;
constexpr int16_t kLibReadText = 2;

// The archive content type of a library's content type: toons and frames
// libraries keep their items as 'tSWF'.
uint32_t LibraryArchiveType(uint32_t contentType);

class RLibraryData : public wkxObject, public RPageObjectOwner {
  public:
    RLibraryData(const fileSpec& path, uint32_t contentType, bool readOnly, bool userLibrary);
    // Writes a changed header, then closes the archive with update.
    ~RLibraryData() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    RQVKFile* GetArchive() override { return &file; }
    int16_t GetOwnerKind() const override { return kOwnerIsLibrary; }

    // RLibrary::ReadHeader; with `reload` the archive's map is read again
    // whatever the file's date says (another copy wrote it).
    int16_t ReadHeader(bool reload);
    // RLibrary::Flush.
    int32_t Flush();

    RLibHeader header;
    RQVKFile file;
    uint32_t archiveType;
    uint32_t contentType;
    int16_t headerValid = 0;
    RLibExclusiveWrite* writer = nullptr;
    bool userLibrary;
    // The file as this copy last read or wrote it.
    fileIdentity known;
};

class RLibrary : public wkxObject, public RPageObjectOwner {
  public:
    RLibrary(const fileSpec& path, uint32_t contentType, bool readOnly, bool userLibrary);
    ~RLibrary() override;
    RLibrary(const RLibrary&) = delete;
    RLibrary& operator=(const RLibrary&) = delete;

    bool isKindOf(const wkxClassRecord& record) const override;
    RQVKFile* GetArchive() override { return data_->GetArchive(); }
    int16_t GetOwnerKind() const override { return kOwnerIsLibrary; }

    // ---- reading ----
    // 0, kLibDamagedHeader (the header missing, of wrong sizes or of another
    // type than the archive's), or the archive's error.
    int16_t ReadHeader();
    // The item's thumbnail (which = 1) or title into *out (empty when the
    // resource is missing); the item's id is the object's when one is
    // given. 0, or -1 without an id or for an unknown item.
    int16_t ReadItemResource(RPageObject* object, int16_t itemId, memObject** out,
                             int16_t which);
    // A new page object of the item, owned by the library data; null for
    // an unknown item.
    RPageObject* CreateObject(int16_t itemId);
    // The next item and its value: the thumbnail id when the header's flags
    // are exactly "thumbnails", the text id when exactly "texts", else 0.
    // 1 while items remain, 0 at the end.
    int16_t GetNextItem(RIterator& iterator, int16_t* outItemId, int16_t* outValue);
    int16_t FileExists();

    // ---- writing (each an exclusive write of the file) ----
    // Adds an item from a file (imported by `importKind`, or read whole for
    // 0) or from the given data, with its thumbnail and title; its id is
    // the wanted one or the next free. 0; 1 read-only; -1 for another type
    // than the archive's or no data; kLibDamagedHeader when no id is free;
    // or the write's error. Nothing to add (no file, no data): 0, id 0.
    int32_t AddItem(uint32_t importKind, uint32_t type, const fileSpec* source, const void* data,
                    uint32_t size, const dcRect& bounds, int16_t wantedId, const char* title,
                    int16_t* outItemId);
    // Writes one resource of an item and names it in the item's entry
    // ('tTHM' as thumbnail, 'tATX' as title). 0, 1 read-only, or the error.
    int32_t WriteItemResource(int16_t itemId, int16_t resourceId, uint32_t resourceType,
                              const void* data, uint32_t size);
    // Writes an item's text under the resource id its entry gives (mode 1:
    // `value`, or the thumbnail id), as the companion of its type.
    int32_t WriteItemText(int16_t itemId, uint32_t type, const char* text, uint32_t length,
                          int16_t mode, int16_t value);
    // Removes the item, its thumbnail and its title; 0 or the first error.
    int32_t RemoveItem(int16_t itemId);
    // Writes a changed header; nothing for a read-only library.
    int32_t Flush();
    // Writes a new, empty library file; 0, -1 (read-only or the header not
    // written) or the archive's creation error.
    int32_t CreateFile();

    RLibraryData* Data() const { return data_; }
    RLibHeader& Header() { return data_->header; }
    const fileSpec& Path() const { return data_->file.Path(); }
    bool IsReadOnly() const { return data_->file.IsReadOnly(); }

  private:
    RLibraryData* data_;
};

// Posts the change of a library file to the application (message 5569,
// a copy of the path as its data).
void PostLibraryChanged(const fileSpec& path);
// A damaged library file moved aside under a name no file has
// ("<name>.damaged", then "<name>.damaged-2" ...), so that a new one can
// take its place and nothing of the child's is lost; false when it could
// not be moved.
bool MoveLibraryAside(const fileSpec& library);
// The number of library files open (tests).
size_t OpenLibraryCount();

} // namespace Pictorion
