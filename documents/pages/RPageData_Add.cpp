// Objects put on a page: the page's own objects filled from their data,
// and copies of library and clipboard objects.
#include "documents/DocumentServices.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RPage.h"
#include "documents/pages/RPageData.h"
#include "documents/pages/RSoundPageObject.h"
#include "documents/pages/RVectorGraphicPageObject.h"
#include "documents/undo/AddRemoveObjectUndoRecord.h"
#include "documents/undo/BitmapPageObjectUndoRecord.h"
#include "documents/undo/ChangeSoundUndoRecord.h"
#include "documents/undo/UndoManager.h"
#include "framework/memory/PolyBuf.h"
#include "vdriver/ShellServices.h"

#include <memory>

namespace Pictorion {

namespace {

// The undo action of every object added.
constexpr uint32_t kAddObjectAction = fourCC("pAdd");
// No temporary file could be made for a sound or a movie.
constexpr int32_t kNoTemporaryFile = 10313;

// The address is only tested against null, and the access that test opens is ended at once, so the
// source can be read afresh later. A null source counts as having no data.
bool HasData(PolyBuf* source) {
    if (!source) return false;
    const bool has = source->address() != nullptr;
    source->endAccess();
    return has;
}

bool IsVector(uint32_t type) {
    return type == kFlashObjectType || type == k3DAnimationObjectType;
}

// When the parent path cannot be had, the result is an empty fileSpec and the caller gets no error
// code.
fileSpec FolderOfPage(const fileSpec& path) {
    char parent[2048] = {};
    if (path.getParentPath(parent, sizeof parent, fileEncodingPOSIX) != 0) return {};
    return fileSpec(parent, fileEncodingPOSIX);
}

// The page's sound of a kind goes into the trash to make room for another,
// with the record that puts it back; Restore takes it back out when the
// new one could not be added.
struct SoundMaking {
    RSoundPageObject* replaced = nullptr;
    std::unique_ptr<UndoRecord> record;

    // The undo record is built before the old sound is hidden and trashed, so it sees that sound
    // still shown and in place. With undo it is made even when no sound of the kind exists;
    // `replaced` is then null.
    void Prepare(RPageData& page, int16_t kind, bool recordUndo) {
        replaced = page.FindSoundObject(kind);
        if (recordUndo)
            record =
                std::make_unique<ChangeSoundUndoRecord>(&page, replaced, kind, kAddObjectAction);
        if (replaced) {
            replaced->Hide();
            page.MoveToTrash(replaced);
        }
    }
    // Undoes Prepare on the page only. Clearing `replaced` makes a second call do nothing, and the
    // record is simply dropped along with this struct.
    void Restore(RPageData& page) {
        if (!replaced) return;
        replaced->Show();
        page.RestoreFromTrash(replaced);
        replaced = nullptr;
    }
};

} // namespace

// Three paths (page's own object, copy of a library object, background taking over a picture) only
// set `object`, `added`, `error` and the records; the shared tail then appends, records, selects
// and reports. Work on the page's list and undo history waits for that tail, so a failing path has
// little to take back. What is added goes by the source object's own type; `type` is read only by
// the saved-state test below.
RPageObject* RPageData::AddObject(uint32_t type, PolyBuf* source, uint32_t dataSize,
                                  RPageObject* sourceObject, const dcRect* position,
                                  int16_t readArgument, bool recordUndo, int16_t activate,
                                  int16_t* outAdded, int32_t* outError) {
    // The saved state must be noted before anything changes: 1 if the current page is unmodified
    // at this moment, else 0. It goes to the current page, which need not be this one.
    if (RPage* current = GetCurrentPage(); current && type != 0 && type != kBitmapObjectType)
        if (RPageData* data = current->GetPageData())
            data->SetSavedState(data->IsModified() ? 0 : 1);

    resArchive previous = nullptr;
    resArchive archive = GetArchiveHandle();
    // `previous` is put back below only if the archive really changed. No path in between returns
    // early, so a new one must restore it as well.
    const bool switched = archive && (previous = resUseArchive(archive)) != archive;

    RPageObject* object = nullptr;
    bool added = false;
    int32_t error = 0;
    std::unique_ptr<UndoRecord> record;
    std::unique_ptr<BitmapPageObjectUndoRecord> bitmapRecord;
    SoundMaking sound;
    const RPageObjectOwner* owner = sourceObject ? sourceObject->GetOwner() : nullptr;
    // A source without an owner is treated like a library's object and therefore copied.
    const int16_t ownerKind = owner ? owner->GetOwnerKind() : kOwnerIsLibrary;
    const uint32_t kind = sourceObject ? sourceObject->GetType() : 0;
    const fileSpec folder = FolderOfPage(GetFile());

    // This is the one way to end with no object and error 0; the other paths leave either an
    // object or an error.
    if (!sourceObject || (ownerKind != kOwnerIsPage && ownerKind != kOwnerIsLibrary)) {
        // Nothing to add.
    } else if (ownerKind == kOwnerIsPage) {
        const bool withData = HasData(source);
        RPcnFile* file = nullptr;
        if (withData && (kind == kMoviePageObjectType || kind == kSoundObjectType)) {
            file = GetTempFile(folder, kind);
            if (!file) error = kNoTemporaryFile;
        }
        if (!error) {
            RPageObject* existing = nullptr;
            // -1 has bit 0x8000 set, so a bitmap of any id matches. The bitmap already there is
            // then filled in place of the source, and `added` stays false.
            if (kind == kBitmapObjectType && FindObject(kind, -1, &existing) == 0) {
                object = existing;
                object->SetId(kBackgroundId);
            } else {
                if (kind == kSoundObjectType) {
                    auto* made = dynamic_cast<RSoundPageObject*>(sourceObject);
                    sound.Prepare(*this, made ? made->GetSoundKind() : 0, recordUndo);
                }
                object = sourceObject;
                // With ids 1 and 4 of this type on the page, the object becomes 5; the first of
                // its type becomes 1.
                object->SetId(NextObjectId(kind));
                added = true;
            }
        }
        if (!error && withData) {
            if (auto* bitmap = dynamic_cast<RBitMapPageObject*>(object);
                bitmap && kind == kBitmapObjectType) {
                // Kept with or without undo, so that a failed fill puts the
                // old picture back.
                bitmapRecord =
                    std::make_unique<BitmapPageObjectUndoRecord>(bitmap, kAddObjectAction);
                // The record above must be made first, while the bitmap still holds its old
                // picture; the runtime showing that picture goes before new data comes in.
                bitmap->ReleaseRuntime();
            }
            void* runtime = nullptr;
            error = PrepareObjectData(&runtime, object, source, dataSize, nullptr, readArgument,
                                      file, activate);
            source->endAccess();
            // A movie's temporary file belongs to this call until the object takes it as its
            // archive. If preparing fails before that point, nobody else would delete it. A
            // sound's file is the page's and is left alone.
            if (kind == kMoviePageObjectType && file && object->GetOwnArchive() != file)
                delete file;
            // Swapping the record's content with the object's brings the old picture back after a
            // failed fill.
            if (error && bitmapRecord) bitmapRecord->ExchangeWithObject();
        }
    } else {
        // A library's or nobody's object: the page gets a copy.
        RPageObject* present = nullptr;
        // Looked up before a copy is made, because the answer decides the copy's id and whether a
        // background is replaced or created.
        const bool hasKind = FindObject(kind, -1, &present) == 0;
        const dcRect bounds = sourceObject->GetBounds();
        RPageObject* copy = nullptr;
        if (kind == kSoundObjectType) {
            const int16_t id = NextObjectId(kSoundObjectType);
            auto* made = dynamic_cast<RSoundPageObject*>(sourceObject);
            sound.Prepare(*this, made ? made->GetSoundKind() : 0, recordUndo);
            copy = CreatePageObject(id, kSoundObjectType, &bounds, 0, sourceObject, this);
            RPcnFile* file = copy ? GetTempFile(folder, kSoundObjectType) : nullptr;
            if (!copy) {
                error = 1;
            } else if (!file) {
                error = kNoTemporaryFile;
            } else {
                copy->SetId(id);
                // The data must reach the file before the copy's in-memory content is dropped
                // further down, since the copy reads from that file afterwards.
                if (memObject* data = copy->GetSaveData())
                    error =
                        WriteHandleWithHeader(*file, id, kSoundObjectType, bounds, 0, data, false);
            }
            if (!error) {
                // The copy plays from the temporary file.
                copy->SetArchive(file);
                // The runtime is rebuilt only after the archive is set and the memory content
                // cleared, so it has to draw on the file.
                copy->ReleaseRuntime();
                copy->SetContent(nullptr, 0);
                copy->CreateRuntime(activate);
            }
        } else if (kind == kMoviePageObjectType) {
            dcRect r = bounds;
            CascadeMovieRect(r);
            // -1 is a placeholder id; the real one is set once both objects have proved to be
            // movies.
            copy = CreatePageObject(-1, kind, &r, 0, sourceObject, this);
            auto* from = dynamic_cast<RMoviePageObject*>(sourceObject);
            auto* movie = dynamic_cast<RMoviePageObject*>(copy);
            if (!movie || !from) {
                error = 1;
            } else {
                // The copy takes the source's movie over and holds it as its
                // own until the page is saved.
                movie->SetId(NextObjectId(kind));
                // A movie must be open before it can be given up, so a source not yet opened gets
                // a runtime first. The movie is moved and not duplicated: afterwards the source no
                // longer has it.
                if (!from->OpenMovie()) from->CreateRuntime(0);
                RPageMovie* taken = from->GiveUpMovie();
                error = taken ? movie->SetMovie(taken) : 1;
                if (!error) {
                    movie->SetBounds(r);
                    movie->CreateRuntime(activate);
                    if (!movie->GetContent()) error = -1;
                }
            }
        } else if (kind == kBitmapObjectType && hasKind) {
            // The page's background takes the source's picture.
            auto* background = dynamic_cast<RBitMapPageObject*>(present);
            auto* picture = dynamic_cast<RBitMapPageObject*>(sourceObject);
            if (background && picture) {
                // The record needs the old picture, so it is made before the data is replaced. A
                // background without saved data gets no undo record.
                if (recordUndo && background->GetSaveData())
                    bitmapRecord =
                        std::make_unique<BitmapPageObjectUndoRecord>(background, kAddObjectAction);
                background->ReleaseRuntime();
                // The source's picture may not be loaded yet; creating its runtime is the attempt
                // to get it before the copy is taken.
                if (!picture->GetSaveData()) picture->CreateRuntime(0);
                // Handles are copied, here and for the script and parts below, so that each object
                // owns its data and can release it independently.
                background->ReplaceDataHandle(CopyOfHandle(picture->GetSaveData()));
                background->PrepareBitmap(1);
                background->SetHasComposite(picture->HasComposite() != 0);
                if (picture->HasComposite()) {
                    background->SetScriptId(picture->GetScriptId());
                    background->SetPartsId(picture->GetPartsId());
                    background->SetScriptHandle(CopyOfHandle(picture->GetScriptHandle()));
                    background->SetPartsHandle(CopyOfHandle(picture->GetPartsHandle()));
                }
                background->CreateRuntime(activate);
                // `copy` stays null on this path, so nothing is appended and `*outAdded` reports 0
                // although an object is returned.
                object = background;
            } else {
                error = 1;
            }
        } else {
            copy = CreatePageObject(sourceObject->GetId(), kind, &bounds, 0, sourceObject, this);
            if (!copy) {
                error = 1;
            } else if (hasKind) {
                // The source's id is kept only when the page has no object of this kind. A source
                // with id 7 stays 7 on such a page, but becomes 4 where the highest id is 3. A
                // first bitmap or moveable bitmap takes the background's id instead.
                copy->SetId(NextObjectId(kind));
            } else if (kind == kBitmapObjectType || kind == kMoveableBitmapObjectType) {
                copy->SetId(kBackgroundId);
            }
            if (copy && IsVector(kind)) {
                auto* from = dynamic_cast<RVectorGraphicPageObject*>(sourceObject);
                // PrepareObjectData takes ownership of the copied handle, so it is not released
                // here, even on failure.
                error = PrepareObjectData(nullptr, copy, nullptr, 0,
                                          CopyOfHandle(from ? from->GetData() : nullptr),
                                          readArgument, nullptr, activate);
                if (!error) {
                    dcRect r = copy->GetBounds();
                    if (position) {
                        // The position places the object's own rectangle,
                        // taken from its origin, so an object that already
                        // has a place on the canvas is not moved twice.
                        r = {0, 0, int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
                        r = {int16_t(r.left + position->left), int16_t(r.top + position->top),
                             int16_t(r.right + position->left), int16_t(r.bottom + position->top)};
                        placement_->Reset();
                    } else {
                        PlaceNewObject(r);
                    }
                    copy->SetBounds(r);
                }
            } else if (copy && kind == kMoveableBitmapObjectType && !hasKind) {
                // This kind may come without data, so the call serves to create the runtime and to
                // fail with -1 if no content results.
                error = PrepareObjectData(nullptr, copy, nullptr, 0, nullptr, readArgument, nullptr,
                                          activate);
            }
        }
        // The copy is not in the page's list yet, so deleting it here leaves no entry pointing at
        // it.
        if (error) {
            delete copy;
        } else if (copy) {
            object = copy;
            added = true;
        }
    }

    if (switched) resUseArchive(previous);
    // A trashed sound returns to the page, and the records die unused because only a non-null
    // `object` leads to AddRecord.
    if (error) {
        sound.Restore(*this);
        object = nullptr;
        added = false;
    }
    if (object) {
        if (recordUndo) {
            // A replaced picture or sound has a record of its own kind, which also restores what
            // was there before. The plain add record is for other kinds, so a bitmap without a
            // bitmap record adds none.
            if (bitmapRecord)
                record = std::move(bitmapRecord);
            else if (sound.record)
                record = std::move(sound.record);
            else if (kind != kBitmapObjectType && kind != kSoundObjectType)
                record =
                    std::make_unique<AddRemoveObjectUndoRecord>(this, object, kAddObjectAction);
        }
        if (added) AppendObject(object);
        if (record)
            if (UndoManager* undo = GetUndoManager()) undo->AddRecord(std::move(record));
        object->SetChanged(1, 0);
        const bool background =
            object->GetType() == kBitmapObjectType && object->GetId() == kBackgroundId;
        // The background is never selected here, and a sound only while the audio panel is
        // current; without document services a sound is not selected either.
        if (!background &&
            (object->GetType() != kSoundObjectType ||
             (GetDocumentServices() && GetDocumentServices()->IsAudioPanelCurrent())))
            SetSelectedObject(object);
    }
    // The easel is told on every outcome, failures included.
    TellEasel(kEaselPageChangedMessage);
    if (outAdded) *outAdded = added ? 1 : 0;
    if (outError) *outError = error;
    if (!error) {
        fileOpen_ = 1;
        objectsLoaded_ = 1;
    }
    return object;
}

// Works in stages: get a handle, store it as the type requires, create the runtime, save if still
// needed, then judge by the object's content. The handle is owned here from entry, so each branch
// must either pass it on or drop it.
int32_t RPageData::PrepareObjectData(void** outRuntime, RPageObject* object, PolyBuf* source,
                                     uint32_t dataSize, memObject* handle, int16_t readArgument,
                                     RPcnFile* file, int16_t activate) {
    if (outRuntime) *outRuntime = nullptr;
    if (!object) {
        DropHandle(handle);
        return 1;
    }
    const uint32_t type = object->GetType();
    if (type != kTextObjectType) {
        // A handle passed in wins over the source, which is then not read at all.
        if (source && !handle) {
            if (int32_t status = source->toHandle(&handle, dataSize, readArgument != 0))
                return status;
        } else if (!handle && type != kMoveableBitmapObjectType) {
            return 1;
        }
    } else {
        // A text object takes no data here; it goes straight on to its runtime.
        DropHandle(handle);
    }
    switch (type) {
    case kTextObjectType:
        break;
    case kFlashObjectType:
    case k3DAnimationObjectType:
        if (auto* vector = dynamic_cast<RVectorGraphicPageObject*>(object)) {
            // Each lock still held on the old data is released before the new handle replaces it;
            // a lock count of 2 takes two passes. Pointers obtained from the old data must not be
            // used after this.
            if (memObject* old = vector->GetData())
                while (memGetLockCount(old) > 0)
                    memUnlockHandle(old);
            vector->SetSource(handle);
        } else {
            DropHandle(handle);
        }
        break;
    case kSoundObjectType:
        // A `dataSize` of 0 means the whole handle.
        object->SetContent(handle, dataSize ? dataSize : memGetHandleSize(handle));
        if (file) {
            // Save needs the content in memory, so it is dropped only afterwards, and dropped even
            // when Save fails. From then on the file is the sound's source.
            object->SetArchive(file);
            const int32_t status = object->Save(*file);
            object->SetContent(nullptr, 0);
            if (status) return status;
        }
        break;
    case kMoviePageObjectType: {
        // The data is the movie as stored: it goes into the movie's own
        // temporary file, which the movie then opens it from.
        if (!file) {
            DropHandle(handle);
            return 1;
        }
        int32_t status = WriteHandleWithHeader(*file, object->GetId(), type, object->GetBounds(),
                                               int32_t(object->GetHeaderValue()), handle, false);
        DropHandle(handle);
        object->ReleaseRuntime();
        const int32_t closed = file->Close(true);
        // The qualified name calls RQVKFile's own Open, bypassing any override in RPcnFile.
        const int32_t opened = file->RQVKFile::Open();
        // The object receives the file even when writing, closing or opening failed, so AddObject
        // can tell that the file has found an owner and does not delete it.
        object->SetArchive(file);
        // The earliest failure wins: a write of 0, a close of 5 and an open of 7 return 5.
        if (status == 0) status = closed;
        if (status == 0) status = opened;
        if (status) return status;
        break;
    }
    case kMoveableBitmapObjectType:
        // The copy holds its picture already.
        DropHandle(handle);
        break;
    default:
        object->SetContent(handle, dataSize ? dataSize : memGetHandleSize(handle));
        // The new data brings a picture alone, so a composite mark left from the earlier picture
        // must not stay.
        if (auto* bitmap = dynamic_cast<RBitMapPageObject*>(object)) bitmap->SetHasComposite(false);
        break;
    }
    object->CreateRuntime(activate);
    int32_t status = 0;
    // Sounds and movies have already written their data in the switch, and must not be saved
    // twice.
    const bool writes = file && type != kMoviePageObjectType && type != kSoundObjectType;
    if (writes) status = object->Save(*file);
    void* primary = object->GetContent();
    if (outRuntime) *outRuntime = primary;
    // A sound's content may have been moved out to its file, so a null content is no sign of
    // failure here.
    if (type == kSoundObjectType) return 0;
    // With content present the save's status is returned, 0 if nothing was saved. Without content
    // a save failure of 8 returns 8, while a status of 0 falls through to -1.
    if (primary || (writes && status)) return status;
    return -1;
}

} // namespace Pictorion
