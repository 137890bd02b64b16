// RLibrary: the open libraries shared by path, the library data, and the
// reading operations. Writing is in RLibrary_Write.cpp.

#include "documents/library/RLibrary.h"

#include "documents/DocumentServices.h"
#include "documents/files/FileTypes.h"
#include "documents/library/LibraryWriting.h"
#include "documents/pages/RPageObject.h"
#include "documents/pages/RSoundPageObject.h"

#include "framework/files/files.h"
#include "framework/memory/memPtr.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace Pictorion {

const wkxClassRecord RLibraryClass{"RLibrary"};

namespace {

struct OpenLibrary {
    RLibraryData* data;
    int useCount;
};

// Every library data open in the process, with the handles on it.
std::vector<OpenLibrary>& openLibraries() {
    static std::vector<OpenLibrary> list;
    return list;
}

bool isLibraryClass(const wkxClassRecord& record) {
    return wkxClassMatches(record, RLibraryClass) ||
           wkxClassIsKindOf(wkxObjectClass, record);
}

} // namespace

uint32_t LibraryArchiveType(uint32_t contentType) {
    return contentType == fourCC("tSWA") || contentType == kContentFrames ? kContentFlash
                                                                           : contentType;
}

// ---- the shared data ------------------------------------------------------------------

RLibraryData::RLibraryData(const fileSpec& path, uint32_t contentType, bool readOnly,
                           bool userLibrary)
    : file(path, false, readOnly), archiveType(LibraryArchiveType(contentType)),
      contentType(contentType), userLibrary(userLibrary) {}

RLibraryData::~RLibraryData() {
    Flush();
    if (file.IsReadOnly() || !file.IsOpen() || !file.HasChanged()) {
        file.Close(true);
        return;
    }
    // Closing may pack the file into a new one: only with the file as it
    // is now, and with other writers kept out.
    RLibExclusiveWrite write;
    BeginExclusiveWrite(write, &file, this);
    if (write.waited) file.Reload();
    file.Close(true);
    EndExclusiveWrite(write);
}

bool RLibraryData::isKindOf(const wkxClassRecord& record) const {
    return isLibraryClass(record);
}

// ---- the handle -----------------------------------------------------------------------

RLibrary::RLibrary(const fileSpec& path, uint32_t contentType, bool readOnly, bool userLibrary)
    : data_(nullptr) {
    for (OpenLibrary& open : openLibraries()) {
        if (open.data->file.Path().compare(path) == 0) {
            ++open.useCount;
            data_ = open.data;
            return;
        }
    }
    data_ = new RLibraryData(path, contentType, readOnly, userLibrary);
    openLibraries().push_back({data_, 1});
}

RLibrary::~RLibrary() {
    auto& list = openLibraries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->data != data_) continue;
        if (--it->useCount == 0) {
            list.erase(it);
            delete data_;
        }
        return;
    }
}

bool RLibrary::isKindOf(const wkxClassRecord& record) const {
    return data_->isKindOf(record);
}

size_t OpenLibraryCount() {
    return openLibraries().size();
}

int16_t RLibrary::ReadHeader() {
    return data_->ReadHeader(false);
}

int16_t RLibraryData::ReadHeader(bool reload) {
    RLibraryData* data = this;
    // What the file is before it is read: a change after this is seen by
    // the next write.
    fileGetIdentity(file.Path(), &data->known);
    int32_t code = 0;
    // A file changed on disk is read afresh. Its map is dropped without
    // being written back: this copy's writes are all on disk already, and
    // packing the file from the old map would lose what the other wrote.
    if (reload || (file.IsOpen() && file.HasChangedOnDisk(false)))
        code = file.Reload();
    else
        code = file.Open();
    if (code) return int16_t(code);
    void* block = nullptr;
    uint32_t size = 0;
    code = file.ReadResourceCopy(kLibHeaderId, kLibHeaderType, &block, &size);
    // A frames header (form word 16) reads as 't3DA', kept in a sticker
    // archive: it is compared by the archive type it is kept in.
    const bool parsed = code == 0 && data->header.Parse(block, size) == 0 &&
                        LibraryArchiveType(data->header.ContentType()) == data->archiveType;
    std::free(block);
    if (!parsed) {
        data->headerValid = 0;
        return kLibDamagedHeader;
    }
    data->headerValid = 1;
    return 0;
}

int16_t RLibrary::ReadItemResource(RPageObject* object, int16_t itemId, memObject** out,
                                   int16_t which) {
    if (out) *out = nullptr;
    if (object) itemId = object->GetId();
    if (itemId == 0) return -1;
    const RLibEntry* entry = data_->header.FindEntry(itemId);
    if (!entry) return -1;
    const int16_t id = which == kLibReadThumbnail ? entry->thumbnailId : entry->textId;
    const uint32_t type = which == kLibReadThumbnail ? kContentThumbnail : kContentTextCompanion;
    // A missing resource leaves the handle empty.
    void* copy = nullptr;
    uint32_t size = 0;
    if (id != 0 && out && data_->file.ReadResourceCopy(uint16_t(id), type, &copy, &size) == 0)
        NewHandleFromData(out, copy, size);
    std::free(copy);
    return 0;
}

RPageObject* RLibrary::CreateObject(int16_t itemId) {
    const RLibEntry* entry = data_->header.FindEntry(itemId);
    if (!entry) return nullptr;
    RPageObject* object =
        CreatePageObject(itemId, data_->header.ContentType(), nullptr, 0, nullptr, data_);
    if (object && data_->archiveType == kContentSound)
        if (auto* sound = dynamic_cast<RSoundPageObject*>(object))
            sound->SetSoundKind(data_->userLibrary ? 1 : 0);
    return object;
}

int16_t RLibrary::GetNextItem(RIterator& iterator, int16_t* outItemId, int16_t* outValue) {
    int16_t id = 0, thumbnail = 0, text = 0;
    if (!data_->header.NextEntry(iterator, &id, &thumbnail, &text)) return 0;
    if (outItemId) *outItemId = id;
    if (outValue) {
        const int16_t flags = data_->header.Flags();
        *outValue = flags == kLibHasThumbnails ? thumbnail : flags == kLibHasTexts ? text : 0;
    }
    return 1;
}

int16_t RLibrary::FileExists() {
    return fileExists(data_->file.Path()) == 0 ? 1 : 0;
}

bool MoveLibraryAside(const fileSpec& library) {
    if (!library.isValid()) return false;
    const std::filesystem::path path(library.path());
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) plat::logf(plat::LogLevel::Error, "library: %s not moved aside", path.c_str());
        return !ec;
    }
    return false;
}

void PostLibraryChanged(const fileSpec& path) {
    if (!path.isValid()) return;
    // The message keeps its copy of the path alive until it is delivered
    // or dropped.
    const size_t length = std::strlen(path.path()) + 1;
    std::shared_ptr<char[]> copy(new char[length]);
    std::memcpy(copy.get(), path.path(), length);
    RMessage message(kMsgLibraryFileChanged, copy.get(), 0);
    message.owned = std::shared_ptr<void>(copy, copy.get());
    if (RDocumentServices* services = GetDocumentServices()) services->PostToApplication(message);
}

} // namespace Pictorion
