#pragma once
// Pictorion::RPcnFile: a picture ("dbx") or template ("dbt") document: a
// resource archive with a header table ('tPcn' 1, RPcnHeader) that lists
// every resource of the picture with its rectangle and value and lets page
// objects share one stored copy of a multi-frame animation ('t3DA').
// Resources read from it are the caller's own handles.
// Pictorion::RPcnTempFile: a picture file that deletes itself.

#include "archive/objects/RQVKFile.h"
#include "documents/file/RIterator.h"
#include "documents/file/RPcnHeader.h"
#include "vdriver/PictureServices.h"

#include <cstdint>

namespace Pictorion {

class RPcnFile : public RQVKFile, public RPictureFileView {
  public:
    RPcnFile(const fileSpec& path, bool readOnly);
    ~RPcnFile() override;

    // Opens the archive and reads the header when it was never read, or
    // when this call opens the archive and the header in memory holds no
    // changes that a writable file has not stored yet: 0; else the header
    // read's error (-1 when missing), the archive staying open and the
    // header keeping what it held. A header that is cut short or malformed
    // still answers 0, with what could be read, and marks the header
    // damaged.
    int32_t Open() override;
    // Creates the archive, stamps the file's type (the template type once
    // after SetSaveAsTemplate, else the picture type) and creator, and writes
    // the empty header. 1 for a read-only file.
    int32_t Create() override;
    // Through the entry's shared record when it has one, dropping the data
    // with its last use; then the entry. 1 for a read-only file.
    int32_t RemoveResource(uint16_t id, uint32_t type) override;
    // The shared data when the entry is mapped to a record, else the
    // resource itself.
    int32_t ReadResource(uint16_t id, uint32_t type, memObject** outData,
                         uint32_t* outSize) override;

    // Writes the header as 'tPcn' 1. 1 for a read-only file, -1 when it
    // cannot be serialized, else the write's result.
    int32_t WriteHeader();
    // Without data, sets the entry only (an existing one takes the
    // rectangle and value). With data, adds the entry or, unless keepEntry,
    // updates it, then writes the data; 't3DA' data with an identifier is
    // stored once per identifier and counted by uses. 0 or the first error.
    virtual int32_t WriteResourceWithHeader(int16_t id, uint32_t type, const dcRect& rect,
                                            int32_t value, const void* data, uint32_t size,
                                            bool keepEntry);
    // -1 without an entry; else its rectangle and value, and the data (the
    // shared copy when mapped) in a malloc'd buffer followed by "BEEF". An
    // entry without data gives its value and the read's error.
    int32_t ReadResourceWithHeader(int16_t id, uint32_t type, dcRect* outRect, int32_t* outValue,
                                   void** outBuffer, uint32_t* outSize);
    // The header entries in order; 0 at the end.
    int16_t NextEntry(RIterator& it, int16_t* id, uint32_t* type, dcRect* rect,
                      int32_t* value) const;

    // Closes the file and binds the object to another path: its stamp read
    // there, its header to be read from there.
    void Rebind(const fileSpec& path);

    bool HeaderRead() const { return headerRead_; }
    // The last header read stopped early: what is in memory is not all the
    // file held, so the file must not be saved over in place.
    bool IsHeaderDamaged() const { return headerDamaged_; }
    RPcnHeader& Header() { return header_; }
    const RPcnHeader& Header() const { return header_; }

    // The media driver's view: rectangles as two packed points.
    int32_t ReadWithHeader(int16_t id, uint32_t type, int32_t outRect[2], int32_t* outValue,
                           void** outData, uint32_t* outLength) override;
    int32_t WriteWithHeader(int16_t id, uint32_t type, const int32_t rect[2], int32_t value,
                            const void* data, uint32_t length, bool keepEntry) override;

  private:
    int32_t ReadHeader();
    int32_t WriteShared(int16_t id, const void* data, uint32_t size, t3da::UUIDRef identifier);
    int32_t MoveSharedData(RPcnShared& record);
    // A 't3DA' id held neither by a resource nor by an entry; 0 when none
    // is left.
    int16_t FreeSharedId();

    RPcnHeader header_;
    bool headerRead_ = false;
    bool headerDamaged_ = false;
    // The header has changes that WriteHeader has not stored.
    bool headerChanged_ = false;
    bool readingHeader_ = false;
};

class RPcnTempFile : public RPcnFile {
  public:
    explicit RPcnTempFile(const fileSpec& path) : RPcnFile(path, false) {}
    // Closes without writing back and deletes the file.
    ~RPcnTempFile() override;
};

// The next Create gives the template file type; Create clears the flag.
void SetSaveAsTemplate(bool on);
bool IsSaveAsTemplate();

} // namespace Pictorion
