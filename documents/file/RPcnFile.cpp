/*
 * Keeps a picture's header table in memory in step with the resources of its archive. Open loads
 * the table, reads and writes go through it to find where an entry's data lies, and only
 * WriteHeader stores it again, so a changed entry is not in the file until that call. An animation
 * with an identifier lies under an id of its own, which the entries reach through a counted
 * record. The read methods consult the table as it is in memory, so Open has to come before them.
 */
#include "documents/file/RPcnFile.h"

#include "documents/DocumentServices.h"
#include "framework/files/files.h"
#include "vdriver/ShellServices.h"
#include "vdriver/packedPoint.h"

#include <algorithm>
#include <cstdlib>

namespace Pictorion {

namespace {

bool gSaveAsTemplate = false;

// Frees a ReadResourceCopy buffer.
struct FreeBuffer {
    void* buffer = nullptr;
    ~FreeBuffer() { std::free(buffer); }
};

} // namespace

void SetSaveAsTemplate(bool on) {
    gSaveAsTemplate = on;
}

bool IsSaveAsTemplate() {
    return gSaveAsTemplate;
}

RPcnFile::RPcnFile(const fileSpec& path, bool readOnly) : RQVKFile(path, true, readOnly) {}

RPcnFile::~RPcnFile() = default;

int32_t RPcnFile::Open() {
    // Taken before the base class opens the archive, since afterwards this call could not be told
    // from one on an open file.
    const bool opening = !IsOpen();
    if (int32_t code = RQVKFile::Open()) return code;
    // ReadHeader is under way; an Open reached from its read must not start a second one.
    if (readingHeader_) return 0;
    // After a close, a writable file with unsaved header changes keeps them, while a read-only one
    // reads the stored header again.
    if (headerRead_ && (!opening || (headerChanged_ && !IsReadOnly()))) return 0;
    return ReadHeader();
}

int32_t RPcnFile::ReadHeader() {
    FreeBuffer read;
    uint32_t length = 0;
    readingHeader_ = true;
    const int32_t code =
        ReadResourceCopy(uint16_t(kPcnHeaderId), kPcnHeaderType, &read.buffer, &length);
    readingHeader_ = false;
    if (code != 0) {
        // The next Open tries the read again, because the header counts as never read.
        headerRead_ = false;
        return code;
    }
    headerDamaged_ =
        header_.Parse(static_cast<const uint8_t*>(read.buffer), length, GetAppCanvasRect()) != 0;
    headerRead_ = true;
    headerChanged_ = false;
    return 0;
}

int32_t RPcnFile::Create() {
    // Read and cleared first, so that a failed template save cannot make
    // the next picture a template.
    const bool asTemplate = gSaveAsTemplate;
    // One flag serves the whole process, so it applies to whichever picture is created next.
    gSaveAsTemplate = false;
    if (int32_t code = RQVKFile::Create()) return code;
    Path().setTypeAndCreator(asTemplate ? GetTemplateFileType() : GetPictureFileType(),
                             kDocumentCreator);
    header_.Clear();
    headerRead_ = true;
    headerDamaged_ = false;
    headerChanged_ = true;
    // The base class's Open is called directly, as the new archive has no header to read yet.
    if (int32_t code = RQVKFile::Open()) return code;
    return WriteHeader();
}

int32_t RPcnFile::WriteHeader() {
    if (IsReadOnly()) return ReadOnlyResult;
    std::vector<uint8_t> bytes;
    // The bytes are complete before the archive is touched, so a failure here leaves the stored
    // header as it was.
    if (header_.Serialize(&bytes, GetAppCanvasRect()) != 0) return -1;
    const int32_t code = RQVKFile::WriteResource(uint16_t(kPcnHeaderId), kPcnHeaderType,
                                                 bytes.data(), uint32_t(bytes.size()));
    // After a failed write the changes stay marked, and a later Open will not read over them.
    if (code == 0) headerChanged_ = false;
    return code;
}

int32_t RPcnFile::WriteResourceWithHeader(int16_t id, uint32_t type, const dcRect& rect,
                                          int32_t value, const void* data, uint32_t size,
                                          bool keepEntry) {
    // The header is read before it changes, so that a later read cannot
    // replace the change and a later write cannot drop what the file held.
    if (!headerRead_) Open();
    if (!data) {
        header_.SetEntry(id, type, rect, value, false);
        headerChanged_ = true;
        return 0;
    }
    if (int32_t code = Open()) return code;
    header_.SetEntry(id, type, rect, value, keepEntry);
    headerChanged_ = true;
    if (type == kSharedDataType) {
        t3da::UUIDRef identifier = t3da::CopyGUID(static_cast<const uint8_t*>(data), size);
        if (identifier) return WriteShared(id, data, size, std::move(identifier));
        // Own data: the entry reads it from now on, and it must not land on
        // data that other entries share.
        header_.MapShared(id, type, nullptr);
        // Example: entry 5 shares data stored under id 6, and a new entry 6 now brings data of its
        // own. The shared copy moves to a free id first, or the write below would replace what
        // entry 5 reads.
        if (RPcnShared* held = header_.FindSharedByDataId(type, id))
            if (int32_t code = MoveSharedData(*held)) return code;
    }
    return RQVKFile::WriteResource(uint16_t(id), type, data, size);
}

// Data with an identifier is stored once: a record of that identifier gains
// the entry as one more use; otherwise the data goes under a free id with a
// new record.
int32_t RPcnFile::WriteShared(int16_t id, const void* data, uint32_t size,
                              t3da::UUIDRef identifier) {
    RPcnShared* record = header_.FindSharedByIdentifier(identifier);
    if (!record) {
        const int16_t dataId = FreeSharedId();
        if (dataId == 0) return -1;
        // The data is written before the record exists, so a failed write leaves no record that
        // points to nothing.
        if (int32_t code = RQVKFile::WriteResource(uint16_t(dataId), kSharedDataType, data, size))
            return code;
        record = header_.NewShared(std::move(identifier), kSharedDataType, dataId);
    }
    // This counts the use, and releases the record the entry was mapped to before, if it was
    // another one.
    header_.MapShared(id, kSharedDataType, record);
    return 0;
}

// Entries point to the record and not to the id, so changing dataId redirects all of them at once.
// The old copy is not removed here; the caller overwrites it with its own data.
int32_t RPcnFile::MoveSharedData(RPcnShared& record) {
    FreeBuffer read;
    uint32_t length = 0;
    if (int32_t code = ReadResourceCopy(uint16_t(record.dataId), record.type, &read.buffer, &length))
        return code;
    const int16_t to = FreeSharedId();
    if (to == 0) return -1;
    if (int32_t code = RQVKFile::WriteResource(uint16_t(to), record.type, read.buffer, length))
        return code;
    // Changed only after the copy is written; on an error the record still names the old data.
    record.dataId = to;
    return 0;
}

int16_t RPcnFile::FreeSharedId() {
    uint16_t archiveNext = 0;
    if (NextResourceId(kSharedDataType, &archiveNext) == 0) return 0;
    // Entries count too, since one may have no resource yet: with 9 from the archive and a highest
    // entry of 12 the answer is 13. The sum is made in 32 bits, so that 0x7FFF + 1 gives 0 and not
    // a negative id.
    const int32_t next = std::max<int32_t>(archiveNext, header_.HighestEntryId(kSharedDataType) + 1);
    return next > 0x7FFF ? 0 : int16_t(next);
}

int32_t RPcnFile::RemoveResource(uint16_t id, uint32_t type) {
    if (IsReadOnly()) return ReadOnlyResult;
    if (int32_t code = Open()) return code;
    const int16_t entryId = int16_t(id);
    int32_t code = 0;
    if (RPcnShared* record = header_.FindShared(entryId, type)) {
        // With other uses left, only this entry's mapping goes and the data stays for them.
        if (record->useCount == 1)
            code = RQVKFile::RemoveResource(uint16_t(record->dataId), record->type);
        if (code == 0) header_.MapShared(entryId, type, nullptr);
    } else {
        code = RQVKFile::RemoveResource(id, type);
    }
    // A failed removal skips this, so the entry stays in the header.
    if (code == 0 && header_.RemoveEntry(entryId, type) == 0) headerChanged_ = true;
    return code;
}

int32_t RPcnFile::ReadResource(uint16_t id, uint32_t type, memObject** outData,
                               uint32_t* outSize) {
    if (const RPcnShared* record = header_.FindShared(int16_t(id), type))
        return RQVKFile::ReadResource(uint16_t(record->dataId), record->type, outData, outSize);
    return RQVKFile::ReadResource(id, type, outData, outSize);
}

int32_t RPcnFile::ReadResourceWithHeader(int16_t id, uint32_t type, dcRect* outRect,
                                         int32_t* outValue, void** outBuffer, uint32_t* outSize) {
    const RPcnEntry* entry = header_.FindEntry(id, type);
    if (!entry) return -1;
    if (outRect) *outRect = entry->rect;
    if (outValue) *outValue = entry->value;
    // The id asked for may be -1, which finds the first entry of the type, so from here on the
    // entry's own id counts.
    uint16_t dataId = uint16_t(entry->id);
    if (const RPcnShared* record = header_.FindShared(entry->id, type)) {
        dataId = uint16_t(record->dataId);
        type = record->type;
    }
    return ReadResourceCopy(dataId, type, outBuffer, outSize);
}

int16_t RPcnFile::NextEntry(RIterator& it, int16_t* id, uint32_t* type, dcRect* rect,
                            int32_t* value) const {
    return header_.NextEntry(it, id, type, rect, value);
}

int32_t RPcnFile::ReadWithHeader(int16_t id, uint32_t type, int32_t outRect[2], int32_t* outValue,
                                 void** outData, uint32_t* outLength) {
    dcRect r;
    // Without an entry r is never filled in, so outRect is left untouched. An entry whose data
    // cannot be read still gives its rectangle.
    const bool found = header_.FindEntry(id, type) != nullptr;
    const int32_t code = ReadResourceWithHeader(id, type, &r, outValue, outData, outLength);
    if (found && outRect) {
        outRect[0] = PackPoint(r.left, r.top);
        outRect[1] = PackPoint(r.right, r.bottom);
    }
    return code;
}

int32_t RPcnFile::WriteWithHeader(int16_t id, uint32_t type, const int32_t rect[2], int32_t value,
                                  const void* data, uint32_t length, bool keepEntry) {
    // A missing rectangle replaces that of an existing entry too, unless keepEntry is set.
    const dcRect r = rect ? PackedRect(rect[0], rect[1]) : dcRect{};
    return WriteResourceWithHeader(id, type, r, value, data, length, keepEntry);
}

void RPcnFile::Rebind(const fileSpec& path) {
    Close(false);
    path_ = path;
    ReadStamp();
    header_.Clear();
    // With headerRead_ cleared, the next Open reads the header at the new path.
    headerRead_ = headerDamaged_ = headerChanged_ = false;
}

RPcnTempFile::~RPcnTempFile() {
    // Set before closing, so that nothing is written back to a file about to be deleted.
    SetReadOnly(true);
    Close(false);
    fileDelete(Path());
}

} // namespace Pictorion
