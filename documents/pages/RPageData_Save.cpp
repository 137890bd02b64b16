// A page written into a picture file: everything it holds goes into a new
// file beside the target, which then takes the target's place.
#include "documents/DocumentServices.h"
#include "documents/pages/CompositeParts.h"
#include "documents/pages/PageFileTypes.h"
#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/pictures/PictureRecords.h"
#include "framework/files/files.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "framework/saving/safeSaving.h"
#include "vdriver/ShellServices.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vdCore.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace Pictorion {

namespace {

constexpr int16_t kThumbnailWidth = 96, kThumbnailHeight = 72;
constexpr uint16_t kThumbnailDepth = 16;
// A save that cannot be written into the target, or changed outside.
constexpr int32_t kCannotWrite = 10300;
// An image that cannot be compressed.
constexpr int32_t kCannotCompress = 10103;
// A write that found nothing to write.
constexpr int32_t kNothingToSave = -1;

// The port's canvas rectangle compressed into an image of the size under an
// entry at the origin, keeping an entry there.
int32_t WritePortImage(RPcnFile& file, uint16_t port, const dcRect& canvas, int16_t id,
                       uint32_t type, const dcRect& size, int32_t quality, uint16_t depth) {
    memObject* image = CompressPortToJPEG(port, canvas, size, nullptr, quality, depth);
    if (!image) return kCannotCompress;
    const int32_t status = WriteHandleWithHeader(file, id, type, size, 0, image, true);
    memFreeHandle(image);
    return status;
}

// The object's resource under its entry: the data given, else what the
// archive it reads from holds (through the archive's own read, so that
// shared data is found). -1 when there is neither.
int32_t WriteObjectResource(RPcnFile& file, RPageObject& object, uint32_t type, int16_t id,
                            int32_t value, memObject* data) {
    memObject* loaded = nullptr;
    if (!data) {
        if (LoadPageObjectResource(&object, id, type, &loaded, nullptr) != 0)
            return kNothingToSave;
        data = loaded;
    }
    const int32_t status = WriteHandleWithHeader(file, id, type, object.GetBounds(), value, data, false);
    DropHandle(loaded);
    return status;
}

// The object's entry, its resource copied from the archive it reads from
// when that is another file that holds it.
int32_t CopyObjectResource(RPcnFile& file, RPageObject& object, int32_t value) {
    const int16_t id = object.GetId();
    const uint32_t type = object.GetType();
    file.WriteResourceWithHeader(id, type, object.GetBounds(), value, nullptr, 0, false);
    RQVKFile* source = object.GetReadArchive();
    uint32_t size = 0;
    if (!source || source->Path().compare(file.Path()) == 0 ||
        source->GetResourceSize(uint16_t(id), type, &size) != 0)
        return 0;
    return file.CopyResourceFrom(uint16_t(id), type, *source, 0, 0, false);
}

// A write's failure counts unless an earlier one does; finding nothing to
// write is no failure.
void Note(int32_t status, int32_t& first) {
    if (status != 0 && status != kNothingToSave && first == 0) first = status;
}

fileSpec FolderOf(const fileSpec& path, int32_t* status) {
    char parent[2048] = {};
    *status = path.getParentPath(parent, sizeof parent, fileEncodingPOSIX);
    return *status == 0 ? fileSpec(parent, fileEncodingPOSIX) : fileSpec();
}

} // namespace

// ---- writing ----

RBitMapPageObject* RPageData::MakeBackground(const dcRect& canvas, bool recordUndo,
                                             int16_t activate) {
    if (RBitMapPageObject* background = GetBackground()) return background;
    const dcRect r = AtOrigin(canvas);
    RPageObject* made = CreatePageObject(kBackgroundId, kBitmapObjectType, &r, 0, nullptr, this);
    if (!AddObject(kBitmapObjectType, nullptr, 0, made, nullptr, 0, recordUndo, activate, nullptr,
                   nullptr))
        delete made;
    return GetBackground();
}

int32_t RPageData::WriteBackground(RPcnFile& file, uint16_t picturePort, const dcRect& canvas) {
    RBitMapPageObject* background = MakeBackground(canvas, false, 0);
    if (!background) return 1;
    if (picturePort) {
        memObject* image = CompressPortToJPEG(picturePort, canvas, AtOrigin(canvas), nullptr,
                                              kPictureLosslessQuality, 32);
        if (!image) return kCannotCompress;
        // The picture in memory is the one the file holds.
        background->ReplaceDataHandle(image);
        background->DropStoredRecord();
        return WriteHandleWithHeader(file, kBackgroundId, kBitmapObjectType, AtOrigin(canvas), 0, image,
                           true);
    }
    if (background->GetSaveData()) return background->Save(file);
    return CopyObjectResource(file, *background, int32_t(background->GetHeaderValue()));
}

int32_t RPageData::WritePictures(RPcnFile& file, uint16_t compositionPort, uint16_t picturePort,
                                 const dcRect& canvas) {
    uint16_t port = compositionPort ? compositionPort : GetCanvasCompositionPort();
    const bool canvasPort = !compositionPort && port;
    // Without a stage a port of the canvas's own serves.
    uint16_t scratch = port ? 0 : NewOffscreenPortForRect(canvas, 32, nullptr, 0);
    if (scratch) port = scratch;
    if (!port) return 1;
    // The background was just made from the picture port's pixels there.
    DrawPage(port, false, false, canvas == GetAppCanvasRect() ? picturePort : 0);
    if (RBitMapPageObject* background = GetBackground()) {
        dcLockPort(port);
        const int32_t previous = dcSetPort(port);
        background->DrawParts();
        dcUnlockPort(port);
        if (previous != port) dcSetPort(uint16_t(previous > 0 ? previous : 0));
    }
    int32_t status = WritePortImage(file, port, canvas, 1, kThumbnailResourceType,
                                    {0, 0, kThumbnailWidth, kThumbnailHeight},
                                    kPictureLosslessQuality, kThumbnailDepth);
    if (status == 0)
        status = WritePortImage(file, port, canvas, kWholePictureId, kBitmapObjectType,
                                AtOrigin(canvas), kPictureNormalQuality, 32);
    if (scratch) DisposeLockedPort(scratch);
    if (canvasPort) vdInvalidateRect(canvas);
    return status;
}

// Every active sound's data is taken before the file's sounds go; then
// each is written as id 1 (kind 0) or 2 (the page's own sound).
int32_t RPageData::WriteSounds(RPcnFile& file) {
    struct Pending {
        RSoundPageObject* sound;
        memObject* data;
        bool owned;
    };
    std::vector<Pending> pending;
    for (RPageObject* object : objects_) {
        auto* sound = dynamic_cast<RSoundPageObject*>(object);
        if (!sound || object->GetType() != kSoundObjectType || object->IsRemoved()) continue;
        memObject* data = sound->GetSaveData();
        const bool owned = !data;
        if (owned &&
            LoadPageObjectResource(sound, sound->GetId(), kSoundObjectType, &data, nullptr) != 0)
            data = nullptr;
        pending.push_back({sound, data, owned});
    }
    for (bool removed = true; removed;) {
        removed = false;
        RIterator it;
        int16_t id = 0;
        uint32_t type = 0;
        dcRect r;
        int32_t value = 0;
        while (file.NextEntry(it, &id, &type, &r, &value))
            if (type == kSoundObjectType) {
                removed = file.RemoveResource(uint16_t(id), kSoundObjectType) == 0;
                break;
            }
    }
    int32_t first = 0;
    for (const Pending& p : pending) {
        const int16_t id = p.sound->GetSoundKind() ? 2 : 1;
        const int16_t old = p.sound->GetId();
        if (old != id)
            for (RPageObject* other : objects_)
                if (other != p.sound && other->GetType() == kSoundObjectType &&
                    other->GetId() == id)
                    other->SetId(old);
        p.sound->SetId(id);
        if (p.data)
            Note(WriteHandleWithHeader(file, id, kSoundObjectType, p.sound->GetBounds(),
                             int32_t(p.sound->GetHeaderValue()), p.data, false),
                 first);
    }
    for (Pending& p : pending)
        if (p.owned) DropHandle(p.data);
    return first;
}

int32_t RPageData::WriteObjects(RPcnFile& file) {
    RBitMapPageObject* background = GetBackground();
    int32_t first = 0;
    for (RPageObject* object : objects_) {
        if (object == background || object->IsRemoved()) continue;
        const uint32_t type = object->GetType();
        const int16_t id = object->GetId();
        switch (type) {
        case k3DAnimationObjectType:
        case kFlashObjectType:
            if (auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object))
                if (RFlashMovieLayer* flash = GetFlashMovieLayer(); flash && vector->GetMovie())
                    flash->SaveMovieData(vector->GetMovie());
            Note(WriteObjectResource(file, *object, type, id, int32_t(object->GetHeaderValue()),
                                     object->GetSaveData()),
                 first);
            break;
        case kMoveableBitmapObjectType:
            Note(WriteObjectResource(file, *object, type, id, 0, object->GetSaveData()), first);
            break;
        case kMoviePageObjectType: {
            RQVKFile* source = object->GetReadArchive();
            uint32_t size = 0;
            const bool elsewhere = source && source->Path().compare(file.Path()) != 0 &&
                                   source->GetResourceSize(uint16_t(id), type, &size) == 0;
            Note(elsewhere ? CopyObjectResource(file, *object, int32_t(object->GetHeaderValue()))
                           : object->Save(file),
                 first);
            auto* movie = dynamic_cast<RMoviePageObject*>(object);
            file.WriteResourceWithHeader(id, kMovieLoopResourceType, dcRect{},
                                         movie ? movie->GetLoopFlag() : 1, nullptr, 0, false);
            break;
        }
        case kTextObjectType:
            Note(object->Save(file), first);
            break;
        default:
            break;
        }
    }
    return first;
}

int32_t RPageData::WritePage(RPcnFile& file, uint16_t picturePort, uint16_t compositionPort,
                             const dcRect& canvas) {
    if (!savable_) return 0;
    if (int32_t status = WriteBackground(file, picturePort, canvas)) return status;
    if (int32_t status = WritePictures(file, compositionPort, picturePort, canvas)) return status;

    // The composite's blocks go with the background, or go.
    if (RBitMapPageObject* background = GetBackground()) {
        const int16_t scriptId = background->GetScriptId(), partsId = background->GetPartsId();
        if (background->HasComposite()) {
            for (auto [type, id, data] :
                 {std::tuple{kScriptResourceType, scriptId, background->GetScriptHandle()},
                  std::tuple{kPartsResourceType, partsId, background->GetPartsHandle()}})
                if (int32_t status = WriteObjectResource(file, *background, type, id, 0, data);
                    status != 0 && status != kNothingToSave)
                    return status;
        } else {
            if (scriptId) file.RemoveResource(uint16_t(scriptId), kScriptResourceType);
            if (partsId) file.RemoveResource(uint16_t(partsId), kPartsResourceType);
        }
    }
    int32_t status = WriteSounds(file);
    const int32_t objects = WriteObjects(file);
    if (status == 0) status = objects;
    if (status) return status;
    if (RPathAnimationsRegistry* paths = PathAnimationsIfAny())
        if (int32_t saved = paths->SaveAll(file)) return saved;

    status = file.WriteHeader();
    if (status == 0) status = resUpdateArchive(file.Archive());
    const int32_t closed = file.Close(true);
    if (status == 0) status = closed;
    // The header in memory is the one just written.
    file.RQVKFile::Open();
    // The objects in the trash were not written: they go on reading where
    // they did, for an undo before the save is in place.
    if (status == 0)
        for (RPageObject* object : objects_)
            if (!IsInTrash(object)) object->SetArchive(&file);
    return status;
}

// ---- temporary files ----

RPcnFile* RPageData::GetTempFile(const fileSpec& folder, uint32_t type) {
    if (type == kMoviePageObjectType) return CreateTempFile(folder, true);
    RPcnFile** slot = &saveFile_;
    if (type == kSoundObjectType && saveFile_)
        for (RPageObject* object : objects_)
            if (object->GetType() == kSoundObjectType) {
                if (object->GetReadArchive() == saveFile_) slot = &soundFile_;
                break;
            }
    if (!*slot) *slot = CreateTempFile(folder, false);
    return *slot;
}

int32_t RPageData::WriteToTemp(const fileSpec& folder, uint16_t picturePort,
                               uint16_t compositionPort, const dcRect& canvas) {
    const bool made = !saveFile_;
    RPcnFile* save = GetTempFile(folder, 0);
    if (!save) return 1;
    const int32_t status = WritePage(*save, picturePort, compositionPort, canvas);
    if (status && made) DeleteTempFile(saveFile_);
    return status;
}

// ---- saving ----

// The sound file goes only now: the sounds in the trash may still be read
// from it until the save is in place.
void RPageData::FinishSave() {
    PopUndoManager();
    EmptyTrash();
    DeleteTempFile(soundFile_);
    SetModified(0);
}

int32_t RPageData::SaveInPlace(uint16_t picturePort, uint16_t compositionPort,
                               const dcRect& canvas) {
    if (!savable_) return 0;
    const fileSpec path = GetFile();
    // A header read only in part must not be written back as the whole.
    if (!CanWriteFile(path) || file_.IsHeaderDamaged()) return kCannotWrite;
    int32_t status = 0;
    const fileSpec folder = FolderOf(path, &status);
    if (status) return status;

    RReloadState state;
    CloseForReload(&state);
    SaveTextState();
    if ((status = WriteToTemp(folder, picturePort, compositionPort, canvas)) != 0) {
        Reopen(state);
        return status;
    }
    CloseForReload(nullptr);
    saveFile_->Close(true);
    const fileSpec written = saveFile_->Path();
    if ((status = CheckDiskSpaceForCopy(written, path, true)) != 0) {
        Reopen(state);
        return status;
    }
    int16_t active = objectsActive_;
    Close(&active);
    status = SafeReplaceFile(written, path, savedOnce_ != 0);
    if (status == 0) {
        // The page's own save is no change from outside.
        file_.HasChangedOnDisk(true);
        SetObjectsFile(nullptr);
        // The written file is the page's file now: only the object goes.
        delete saveFile_;
        saveFile_ = nullptr;
    }
    Open(active);
    Reopen(state);
    RestoreTextState();
    if (status == 0) FinishSave();
    return status;
}

int32_t RPageData::SaveCurrent() {
    uint16_t picturePort = 0, compositionPort = 0;
    RPage* current = GetCurrentPage();
    if (IsEaselCurrent() && current && current->GetPageData() == this) {
        picturePort = GetCanvasPicturePort();
        compositionPort = GetCanvasCompositionPort();
    }
    const int32_t status = SaveInPlace(picturePort, compositionPort, GetAppCanvasRect());
    if (status == 0) savedOnce_ = 1;
    return status;
}

// ---- copies ----

int32_t RPageData::CopyPageFile(const fileSpec& destination) {
    if (destination.compare(GetFile()) == 0) return 0;
    RReloadState state;
    CloseForReload(&state);
    const int32_t status = CopyFileContents(GetFile(), destination);
    Reopen(state);
    return status;
}

int32_t RPageData::CopyIntoFolder(const fileSpec& folder) {
    int32_t status = 0;
    const fileSpec own = FolderOf(GetFile(), &status);
    if (status) return status;
    if (own.compare(folder) == 0) return 0;
    std::string name = name_.substr(std::min(name_.find_first_not_of(' '), name_.size()));
    fileSpec destination;
    if ((status = MakeUniquePageFileName(folder, &name, &destination, 512)) != 0) return status;
    if ((status = CopyPageFile(destination)) != 0) return status;
    const bool wasOpen = file_.IsOpen();
    file_.Rebind(destination);
    name_ = name + kPictureExtension;
    if (wasOpen) file_.Open();
    return 0;
}

} // namespace Pictorion
