#pragma once
// Pictorion::RPageData: the shared content of one picture document: its
// page objects in stacking order (first drawn first), the picture file it
// reads from, the objects removed but kept for undo (the trash), the
// selected object, the modified state, the placement of new objects and the
// registry of path animations. Pages (RPage) are handles on it; one file
// opened twice shares one page data.

#include "documents/file/RIterator.h"
#include "documents/file/RPcnFile.h"
#include "documents/pages/PosGenerator.h"
#include "documents/pages/RPageObject.h"
#include "framework/memory/OpNew.h"
#include "vdriver/PictureServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class fileSpec;
class memObject;
class PolyBuf;

namespace Pictorion {

class RBitMapPageObject;
class RPathAnimationsRegistry;
class RSoundPageObject;
class RTextPageObject;

// Any type in the object walks and lookups.
constexpr uint32_t kAnyObjectType = fourCC("??PO");
// FindObject's flags: with this bit any id matches (callers pass -1).
constexpr int32_t kAnyObjectId = 0x8000;
// RemoveObject's answer for an object that is not on the page.
constexpr int32_t kObjectNotOnPage = 6;
// The undo action of deleting one object.
constexpr uint32_t kRemoveObjectAction = fourCC("pDe1");

// What CloseForReload notes for Reopen.
struct RReloadState {
    int16_t hadMovie = 0;
    int16_t hadMovieData = 0;
    int16_t wasOpen = 0;
};

class RPageData : public RPageObjectOwner, public OpNew, public RPageDataView {
  public:
    // A page data on the picture at the path, read-only (a save writes
    // elsewhere). It never reports a change and is never written unless
    // savable.
    RPageData(const fileSpec& path, bool savable, bool fresh);
    ~RPageData() override;

    RQVKFile* GetArchive() override { return &file_; }
    int16_t GetOwnerKind() const override { return kOwnerIsPage; }
    RPcnFile& File() { return file_; }
    const fileSpec& GetFile() const { return file_.Path(); }

    // ---- the objects ----
    // The next object of the type ("??PO": any), 1; 0 with none at the end.
    int16_t GetNextObject(RIterator& it, RPageObject** out, uint32_t type) const;
    // The same, leaving out removed objects.
    int16_t GetNextActiveObject(RIterator& it, RPageObject** out, uint32_t type) const;
    // The first object of the type whose id is the low 16 bits of the flags
    // (any id with bit 0x8000). 0, or -1 with none.
    int16_t FindObject(uint32_t type, int32_t idFlags, RPageObject** out) const;
    // One more than the highest id of the type (compared unsigned); 1 when
    // there is none.
    int16_t NextObjectId(uint32_t type) const;
    // The first active sound whose kind is non-zero when `kind` is, zero
    // when it is zero.
    RSoundPageObject* FindSoundObject(int16_t kind) const;
    // ("tBMP", 1), or null.
    RBitMapPageObject* GetBackground() const;
    void ForEachObject(const std::function<void(RPageObject*)>& operation) const;
    // Gives every object the archive to read from.
    void SetObjectsFile(RQVKFile* file);
    // Puts the object on the page, last in the stacking order (loading and
    // adding objects come through here). The page owns it.
    void AppendObject(RPageObject* object);
    bool HoldsObject(const RPageObject* object) const;
    size_t ObjectCount() const { return objects_.size(); }
    // The object at a stacking position, or null.
    RPageObject* ObjectAt(size_t index) const;
    int16_t IndexOf(const RPageObject* object) const;
    // Moves the object to the stacking position, its stage object restacked
    // next to its new neighbour's; the old position, or the index when the
    // object is not on the page or is there already.
    int16_t MoveObjectToIndex(RPageObject* object, int16_t index);

    RPageObject* GetSelectedObject() const { return selected_; }
    // A page object of this page, or none.
    void SetSelectedObject(RPageObjectView* object) override;
    RPageObject* GetEditedTextObject() const { return editedText_; }
    void SetEditedTextObject(RPageObject* object) { editedText_ = object; }
    // Stores the value unless it is -1; the previous value.
    int16_t SetUntitled(int16_t value);
    // Made on first use; the easel's canvas listens to it.
    RPathAnimationsRegistry* GetPathAnimations() override;
    RPathAnimationsRegistry* PathAnimationsIfAny() const { return pathAnimations_.get(); }
    // The open resource map of the object's own archive, else the page's.
    resArchive GetObjectArchiveHandle(const RPageObject* object);

    // ---- the modified state ----
    // 0 when not savable; 1 when flagged, when there is no background, or
    // when the background or an active object reports a change.
    int16_t IsModified() const;
    // Sets the flag (fresh cleared); at 0 the active objects' own change
    // flags are cleared too. IsModified from before.
    int16_t SetModified(int16_t value);
    // Sets the flag (fresh cleared); the previous flag.
    int16_t MarkModified(int16_t value);
    // Fresh and not modified.
    bool IsPristine() const { return fresh_ && !modified_; }
    int16_t IsFresh() const { return fresh_; }
    void SetFresh(int16_t value) { fresh_ = value; }
    int16_t GetSavedState() const { return savedState_; }
    void SetSavedState(int16_t value) { savedState_ = value; }
    uint16_t GetErased() const { return erased_; }
    void SetErased(uint16_t value) { erased_ = value; }
    bool IsSavable() const { return savable_; }
    int16_t IsUndoInProgress() const { return undoInProgress_; }
    void SetUndoInProgress(bool on) { undoInProgress_ = on ? 1 : 0; }

    // ---- runtimes and the file ----
    // Creates (active) or releases every object's runtime; the previous flag.
    int16_t SetObjectsActive(int16_t active, int16_t argument);
    int16_t AreObjectsActive() const { return objectsActive_; }
    // Creates the runtime of an object of a kind that has one: 1, else 0.
    static int16_t CreatePageObjectRuntime(RPageObject* object, int16_t argument);
    // Opens the file (reading its header) unless open, and with `activate`
    // the objects' runtimes. 0 or the file's error.
    int32_t Open(int16_t activate);
    // Releases the runtimes and closes the file; when closing fails the
    // runtimes come back. The close's result.
    int32_t Close(int16_t* previousActive);
    // Around replacing or copying the page's file: movies let go of their
    // players and the file closes (when open); Reopen undoes both.
    void CloseForReload(RReloadState* state);
    int32_t Reopen(const RReloadState& state);
    int16_t IsFileOpen() const { return fileOpen_; }
    void SetFileOpen(bool on) { fileOpen_ = on ? 1 : 0; }
    int16_t AreObjectsLoaded() const { return objectsLoaded_; }
    void SetObjectsLoaded(bool on) { objectsLoaded_ = on ? 1 : 0; }
    int16_t IsSavedOnce() const { return savedOnce_; }
    void SetSavedOnce(bool on) { savedOnce_ = on ? 1 : 0; }
    // Deletes the objects when they were loaded.
    int32_t UnloadObjects();
    // Deletes every object (the trash too), the path animations, and
    // forgets the selection.
    void DeleteAllObjects();

    // ---- removing objects ----
    // Hides the object and moves it into the trash, with an undo record
    // ("pDe1": the sound record for sounds, none for quiet text) and the
    // easel told before (244) and after (244, 280). Never the background
    // (0, nothing done); 6 when the object is not on the page.
    int32_t RemoveObject(uint32_t type, RPageObject* object, int16_t quiet);
    // 1 when already there, else 0. The object stays on the page.
    int16_t MoveToTrash(RPageObject* object);
    // 6 when not in the trash, else 0.
    int16_t RestoreFromTrash(RPageObject* object);
    bool IsInTrash(const RPageObject* object) const;
    size_t TrashCount() const { return trash_.size(); }
    // Deletes the objects of the trash, their resources removed from their
    // archive.
    void EmptyTrash();
    // Deletes an object other than a bitmap at once, its resources removed.
    void DeleteObjectNow(uint32_t type, RPageObject* object);

    // A change held back to be written later is written now: 0. A page
    // data writes its changes at once, so there is none.
    int32_t CommitPending() { return 0; }

    // ---- queries ----
    // 1 when an active object plays (text objects left out with the first
    // flag, object sounds of kind 0 with the second).
    int16_t IsAnyObjectPlaying(bool ignoreText, bool ignoreObjectSounds) const;
    // Keeps the state of every text object's editor, in order, and hands
    // it back after the page's file was replaced.
    int32_t SaveTextState() const;
    int32_t RestoreTextState();

    // ---- placement ----
    // Moves a new object's rectangle next to the selected (else the last)
    // object, or to the middle of the canvas.
    void PlaceNewObject(dcRect& r);
    // A movie at least as large as the canvas is shrunk by 58 and cascaded
    // by the easel's object frames; smaller ones keep their box.
    void CascadeMovieRect(dcRect& r) const;
    SnailGenerator& Placement() { return *placement_; }

    // ---- loading and saving (RPageData_Load.cpp, RPageData_Save.cpp) ----
    // Opens the page (no runtimes) unless open and creates its objects from
    // the file's header, the busy cursor shown meanwhile.
    int32_t Load();
    // The objects of the header's entries, in their order (the objects there
    // were deleted first). 0.
    int32_t LoadObjects();
    // Saves into the page's own file, with the canvas's ports while the
    // easel shows this page; saved once on success.
    int32_t SaveCurrent();
    // Writes the whole page into a new file beside the page's and puts it in
    // the page's place. Only once it is there do the undo history and the
    // trash go and the page count as saved; a failure keeps the old file,
    // and the objects go on reading the written file until the next save.
    // 0 at once when not savable; 10300 when the file cannot be written or
    // its header was read damaged; 10313 without room; else the first
    // failure.
    int32_t SaveInPlace(uint16_t picturePort, uint16_t compositionPort, const dcRect& canvas);
    // Writes the page into the save file in the folder (made when missing;
    // 1 when it cannot be). A save file made for the call goes again on
    // failure.
    int32_t WriteToTemp(const fileSpec& folder, uint16_t picturePort, uint16_t compositionPort,
                        const dcRect& canvas);
    // Writes every part of the page into the file: background (from the
    // picture port when given), thumbnail and whole picture (the page drawn
    // into the composition port, else the canvas's), the background's extra
    // blocks, the sounds as ids 1 and 2 by kind, the objects and the path
    // animations; then the header, and the objects (those in the trash
    // aside) read from the file. 0 at once when not savable.
    int32_t WritePage(RPcnFile& file, uint16_t picturePort, uint16_t compositionPort,
                      const dcRect& canvas);
    // The temporary file for data of the type in the folder: for "tMOV" a
    // new self-deleting file the caller owns; else the page's save file (or,
    // for "tWAV" while the first sound reads from the save file, its sound
    // file), made on first use. Null when none can be made.
    RPcnFile* GetTempFile(const fileSpec& folder, uint32_t type);
    // Copies the page's file into the folder under a unique picture name and
    // binds the page data to the copy; 0 when the folder is the page's own.
    int32_t CopyIntoFolder(const fileSpec& folder);
    // The page's file copied to the path (the page's file closed meanwhile);
    // 0 for its own path.
    int32_t CopyPageFile(const fileSpec& destination);

    // ---- adding objects (RPageData_Add.cpp) ----
    // Puts an object on the page: the source itself when it belongs to a
    // page (filled from the data source when one with data is given), or a
    // copy of it when it belongs to a library or to nobody. The page keeps
    // one background and one sound of each kind: adding another replaces
    // the one there. The object gets its id, data and runtime, a place when
    // it is a vector graphic (at the position's top-left, else by the
    // placement), an undo record ("pAdd") when asked, and the selection.
    // The object on the page now (maybe the page's background), or none;
    // *outAdded tells whether it was appended.
    RPageObject* AddObject(uint32_t type, PolyBuf* source, uint32_t dataSize,
                           RPageObject* sourceObject, const dcRect* position, int16_t readArgument,
                           bool recordUndo, int16_t activate, int16_t* outAdded,
                           int32_t* outError);
    // Gives the object its data (from the source, else the handle, which it
    // takes), its runtime, and writes it into the file when one is given. 0,
    // the source's or the object's failure, 1 without data for a kind that
    // needs it, -1 when the object ended with neither data nor a failure.
    int32_t PrepareObjectData(void** outRuntime, RPageObject* object, PolyBuf* source,
                              uint32_t dataSize, memObject* handle, int16_t readArgument,
                              RPcnFile* file, int16_t activate);

    // ---- pictures (PagePictures.cpp) ----
    // Draws the page into the port: the background (or the canvas colour)
    // over the canvas rectangle, then every active object in stacking order;
    // on the stage the objects' runtimes show them and only their areas are
    // marked dirty. Sounds start with playSounds where the sound setting
    // lets them. A text without editor or text is left out. 0.
    // `backgroundFrom`, when given, is the port whose canvas rectangle the
    // background's record was just made from: its pixels are drawn instead
    // of the record decoded again.
    int32_t DrawPage(uint16_t port, bool onStage, bool playSounds, uint16_t backgroundFrom = 0);
    // The whole picture as a new handle: with rendered 0 the stored one;
    // else the cached one, the stored one when it has the canvas's size, or
    // one drawn afresh and cached. 1 without out handle, port or picture;
    // failures of opening, reading and loading are passed on.
    int32_t GetPictureHandle(memObject** outHandle, int16_t rendered);
    // Stores the painted canvas (the canvas's picture port) into the
    // background, making one when there is none: 1 when neither forced nor
    // flagged modified, 10103 when it cannot be compressed, else 0.
    int32_t StoreCanvas(int16_t force);
    // The background, made at the canvas's size at the origin and added
    // when there is none; null when it cannot be.
    RBitMapPageObject* MakeBackground(const dcRect& canvas, bool recordUndo, int16_t activate);
    // The thumbnail ("tTHM" 1) with kind 1, else the title ("tATX" 1).
    int32_t ReadPreview(memObject** outHandle, int16_t kind);

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    memObject* GetCachedPicture() const { return cachedPicture_; }
    void SetCachedPicture(memObject* picture);
    RPcnFile* GetSaveFile() const { return saveFile_; }
    void SetSaveFile(RPcnFile* file) { saveFile_ = file; }
    RPcnFile* GetSoundFile() const { return soundFile_; }
    void SetSoundFile(RPcnFile* file) { soundFile_ = file; }

    // Undo records hold a page data by this: it answers null once the page
    // data is gone.
    using WeakRef = std::weak_ptr<RPageData* const>;
    WeakRef GetWeakRef() const { return self_; }

  private:
    void ForgetObject(RPageObject* object);
    void DeleteTempFile(RPcnFile*& file);
    // Saving in steps (RPageData_Save.cpp).
    int32_t WriteBackground(RPcnFile& file, uint16_t picturePort, const dcRect& canvas);
    int32_t WritePictures(RPcnFile& file, uint16_t compositionPort, uint16_t picturePort,
                          const dcRect& canvas);
    int32_t WriteSounds(RPcnFile& file);
    int32_t WriteObjects(RPcnFile& file);
    // After a save has put its file in place: the history and the trash go
    // and the page is unmodified.
    void FinishSave();

    std::vector<RPageObject*> objects_;
    std::vector<RPageObject*> trash_;
    RPcnFile file_;
    RPcnFile* saveFile_ = nullptr;
    RPcnFile* soundFile_ = nullptr;
    int16_t objectsLoaded_ = 0;
    int16_t fileOpen_ = 0;
    int16_t untitled_ = 0;
    int16_t objectsActive_ = 1;
    RPageObject* selected_ = nullptr;
    RPageObject* editedText_ = nullptr;
    bool savable_;
    std::string name_;
    memObject* cachedPicture_ = nullptr;
    std::unique_ptr<SnailGenerator> placement_;
    int16_t savedOnce_ = 0;
    uint16_t modified_ = 0;
    int16_t fresh_;
    int16_t savedState_ = 0;
    uint16_t erased_ = 0;
    std::unique_ptr<RPathAnimationsRegistry> pathAnimations_;
    int16_t undoInProgress_ = 0;
    std::shared_ptr<RPageData* const> self_;
};

} // namespace Pictorion
