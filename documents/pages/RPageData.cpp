/*
 * Owns the objects of one picture in stacking order, along with its file, temporary files and
 * modified state. Opening the file comes before giving the objects runtimes, and closing releases
 * the runtimes first, because objects can read from the archive. A reload closes and reopens the
 * file around the loaded objects, noting whether movies must come back. Removed objects stay in
 * the list, so each walk either skips them or includes them on purpose. Pointers to an object kept
 * elsewhere must be dropped before it is deleted.
 */
#include "documents/pages/RPageData.h"

#include "documents/DocumentServices.h"
#include "documents/clipboard/ClipList.h"
#include "documents/pages/PageHandles.h"
#include "documents/pages/RBitMapPageObject.h"
#include "documents/pages/RMoviePageObject.h"
#include "documents/pages/RSoundPageObject.h"
#include "framework/files/files.h"
#include "vdriver/ShellServices.h"
#include "vdriver/paths/RPathAnimationsRegistry.h"
#include "vdriver/vObject.h"

#include <algorithm>
#include <cstring>

namespace Pictorion {

namespace {

// A name that cannot be read, or does not fit, gives an empty string and not an error.
std::string NameOf(const fileSpec& path) {
    char name[512] = {};
    if (path.getName(name, sizeof name) != 0) return {};
    return name;
}

bool TypeMatches(const RPageObject* object, uint32_t type) {
    return type == kAnyObjectType || object->GetType() == type;
}

} // namespace

// A weak pointer taken from self_ lets its holder find out that the page data has gone.
RPageData::RPageData(const fileSpec& path, bool savable, bool fresh)
    : file_(path, true), savable_(savable), name_(NameOf(path)),
      placement_(std::make_unique<SnailGenerator>()), fresh_(fresh ? 1 : 0),
      self_(std::make_shared<RPageData* const>(this)) {}

// The order matters: self_ goes first, so that weak pointers expire before anything is torn down.
// Movie clips go before the objects, and the objects before the temporary files that could serve
// as their archive.
RPageData::~RPageData() {
    self_.reset();
    GetClipList().RemoveClipOfType(kMoviePageObjectType);
    DropHandle(cachedPicture_);
    DeleteAllObjects();
    placement_.reset();
    DeleteTempFile(saveFile_);
    DeleteTempFile(soundFile_);
    pathAnimations_.reset();
}

// A temporary file's archive writes nothing back when it goes; the file is
// deleted from disk.
void RPageData::DeleteTempFile(RPcnFile*& file) {
    if (!file) return;
    // A copy, because the file object is deleted before the path is used to delete the file on
    // disk.
    const fileSpec path = file->Path();
    file->SetReadOnly(true);
    delete file;
    file = nullptr;
    fileDelete(path);
}

// Takes over the handle. Without the first test, setting the same picture again would drop it and
// then keep a dead handle.
void RPageData::SetCachedPicture(memObject* picture) {
    if (picture == cachedPicture_) return;
    DropHandle(cachedPicture_);
    cachedPicture_ = picture;
}

// ---- the objects ----

int16_t RPageData::GetNextObject(RIterator& it, RPageObject** out, uint32_t type) const {
    // The position moves past an object before it is returned, so the next call goes on from
    // there: a match at index 2 leaves position 3. Removing an object from the list during a walk
    // shifts the later ones and can make the walk miss one.
    while (it.position >= 0 && size_t(it.position) < objects_.size()) {
        RPageObject* object = objects_[size_t(it.position++)];
        if (TypeMatches(object, type)) {
            if (out) *out = object;
            return 1;
        }
    }
    if (out) *out = nullptr;
    return 0;
}

// The same walk without the removed objects; the iterator can be passed on from call to call in
// the same way.
int16_t RPageData::GetNextActiveObject(RIterator& it, RPageObject** out, uint32_t type) const {
    RPageObject* object = nullptr;
    while (GetNextObject(it, &object, type))
        if (!object->IsRemoved()) {
            if (out) *out = object;
            return 1;
        }
    if (out) *out = nullptr;
    return 0;
}

// Answers 0 when found and -1 when not, unlike the walks above, which answer 1 and 0. Only the low
// 16 bits of idFlags are compared as the id, and removed objects are found too.
int16_t RPageData::FindObject(uint32_t type, int32_t idFlags, RPageObject** out) const {
    const bool anyId = idFlags & kAnyObjectId;
    for (RPageObject* object : objects_)
        if (object->GetType() == type && (anyId || object->GetId() == int16_t(idFlags))) {
            if (out) *out = object;
            return 0;
        }
    if (out) *out = nullptr;
    return -1;
}

// Ids 3 and 7 give 8, and a type with no objects gives 1. Removed objects count, so the id of one
// that may come back is not handed out again. Ids compare as unsigned 16-bit values.
int16_t RPageData::NextObjectId(uint32_t type) const {
    uint16_t highest = 0;
    for (const RPageObject* object : objects_)
        if (object->GetType() == type) highest = std::max(highest, uint16_t(object->GetId()));
    return int16_t(highest + 1);
}

// Kinds fall into two groups, zero and non-zero, so asking for kind 2 also finds a sound of kind
// 1.
RSoundPageObject* RPageData::FindSoundObject(int16_t kind) const {
    for (RPageObject* object : objects_) {
        auto* sound = dynamic_cast<RSoundPageObject*>(object);
        if (sound && object->GetType() == kSoundObjectType && !object->IsRemoved() &&
            (sound->GetSoundKind() != 0) == (kind != 0))
            return sound;
    }
    return nullptr;
}

RBitMapPageObject* RPageData::GetBackground() const {
    RPageObject* object = nullptr;
    // FindObject sets the pointer to null when it finds nothing, and the cast passes null through.
    FindObject(kBitmapObjectType, kBackgroundId, &object);
    return dynamic_cast<RBitMapPageObject*>(object);
}

void RPageData::ForEachObject(const std::function<void(RPageObject*)>& operation) const {
    for (RPageObject* object : objects_)
        operation(object);
}

void RPageData::SetObjectsFile(RQVKFile* file) {
    for (RPageObject* object : objects_)
        object->SetArchive(file);
}

// The page data takes ownership. A duplicate is refused because DeleteAllObjects would delete it
// twice.
void RPageData::AppendObject(RPageObject* object) {
    if (!object || HoldsObject(object)) return;
    objects_.push_back(object);
    objectsLoaded_ = 1;
}

bool RPageData::HoldsObject(const RPageObject* object) const {
    return object && std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

RPageObject* RPageData::ObjectAt(size_t index) const {
    return index < objects_.size() ? objects_[index] : nullptr;
}

int16_t RPageData::IndexOf(const RPageObject* object) const {
    auto it = std::find(objects_.begin(), objects_.end(), object);
    return it == objects_.end() ? -1 : int16_t(it - objects_.begin());
}

// The object's stage object goes in front of the one of the object that
// will be just below it, so that drawing follows the stacking order (the
// positions counted with the object taken out). Below the background, which
// has no stage object of its own, it goes behind the one just above it.
int16_t RPageData::MoveObjectToIndex(RPageObject* object, int16_t index) {
    // The result is the old index after a move, but the given index when nothing moved. An object
    // not on the page is left alone.
    const int16_t old = IndexOf(object);
    if (old < 0 || old == index || index < 0) return index;
    objects_.erase(objects_.begin() + old);
    // Clamped after the removal: with four objects, moving index 1 to 9 gives 3, the end of the
    // shortened list.
    const size_t at = std::min(size_t(index), objects_.size());
    if (vObject* sprite = object->GetStageSprite()) {
        RPageObject* below = at > 0 ? objects_[at - 1] : nullptr;
        RPageObject* above = ObjectAt(at);
        vObject* belowSprite = below ? below->GetStageSprite() : nullptr;
        vObject* aboveSprite = above ? above->GetStageSprite() : nullptr;
        if (belowSprite)
            voMoveRelative(sprite, true, belowSprite->id);
        else if (aboveSprite)
            voMoveRelative(sprite, false, aboveSprite->id);
    }
    objects_.insert(objects_.begin() + long(at), object);
    return old;
}

void RPageData::SetSelectedObject(RPageObjectView* object) {
    // Null, or a view that is not a page object, clears the selection.
    selected_ = dynamic_cast<RPageObject*>(object);
}

int16_t RPageData::SetUntitled(int16_t value) {
    const int16_t previous = untitled_;
    // -1 only asks for the current value.
    if (value != -1) untitled_ = value;
    return previous;
}

// Made on first use and again after DeleteAllObjects drops it. The services are told only at that
// moment, and only if this page is the one on the easel.
RPathAnimationsRegistry* RPageData::GetPathAnimations() {
    if (!pathAnimations_) {
        pathAnimations_ = std::make_unique<RPathAnimationsRegistry>();
        if (IsEaselCurrent()) GetDocumentServices()->ListenToPathAnimations(pathAnimations_.get());
    }
    return pathAnimations_.get();
}

// An object's own archive comes before the page's and is opened on demand. Null means that it
// could not be opened; the page's archive is not used in its place.
resArchive RPageData::GetObjectArchiveHandle(const RPageObject* object) {
    RQVKFile* own = object ? object->GetOwnArchive() : nullptr;
    if (!own) return GetArchiveHandle();
    if (!own->IsOpen() && own->Open() != 0) return nullptr;
    return own->Archive();
}

// ---- the modified state ----

int16_t RPageData::IsModified() const {
    if (!savable_) return 0;
    if (modified_) return 1;
    RBitMapPageObject* background = GetBackground();
    if (!background || background->IsChanged()) return 1;
    for (RPageObject* object : objects_)
        if (object != background && !object->IsRemoved() && object->IsChanged()) return 1;
    return 0;
}

// The answer is the full state from before the call, so it is read first. Clearing must also reset
// the objects' changed flags, or IsModified would go on answering 1; setting leaves them alone.
int16_t RPageData::SetModified(int16_t value) {
    const int16_t was = IsModified();
    modified_ = uint16_t(value);
    fresh_ = 0;
    if (value == 0)
        for (RPageObject* object : objects_)
            if (!object->IsRemoved()) object->SetChanged(0, 1);
    return was;
}

// Only the page's own flag is exchanged. Passing 0 does not make IsModified answer 0 while an
// object is still changed.
int16_t RPageData::MarkModified(int16_t value) {
    const int16_t previous = int16_t(modified_);
    modified_ = uint16_t(value);
    fresh_ = 0;
    return previous;
}

// ---- runtimes and the file ----

int16_t RPageData::SetObjectsActive(int16_t active, int16_t argument) {
    for (RPageObject* object : objects_) {
        if (active)
            object->CreateRuntime(argument);
        else
            object->ReleaseRuntime();
    }
    const int16_t previous = objectsActive_;
    objectsActive_ = active;
    return previous;
}

int16_t RPageData::CreatePageObjectRuntime(RPageObject* object, int16_t argument) {
    // The answer tells whether the type is one that gets a runtime here, not whether making it
    // worked.
    if (!object) return 0;
    switch (object->GetType()) {
    case kMoviePageObjectType:
    case kTextObjectType:
    case kSoundObjectType:
    case kFlashObjectType:
    case kBitmapObjectType:
    case kMoveableBitmapObjectType:
    case k3DAnimationObjectType:
        object->CreateRuntime(argument);
        return 1;
    default:
        return 0;
    }
}

int32_t RPageData::Open(int16_t activate) {
    if (!fileOpen_) {
        // A failure returns before any object is activated or any flag changes.
        if (int32_t status = file_.Open()) return status;
    }
    if (activate) SetObjectsActive(activate, 1);
    fileOpen_ = 1;
    savedOnce_ = 0;
    return 0;
}

int32_t RPageData::Close(int16_t* previousActive) {
    // Runtimes go before the file closes. If closing fails they are made again with the earlier
    // flag, and *previousActive is written only on success.
    const int16_t wasActive = SetObjectsActive(0, 1);
    const int32_t status = file_.Close(true);
    if (status != 0) {
        if (wasActive) SetObjectsActive(wasActive, 1);
    } else if (previousActive) {
        *previousActive = wasActive;
    }
    fileOpen_ = 0;
    return status;
}

void RPageData::CloseForReload(RReloadState* state) {
    RReloadState noted;
    for (RPageObject* object : objects_) {
        auto* movie = dynamic_cast<RMoviePageObject*>(object);
        if (!movie || object->GetType() != kMoviePageObjectType) continue;
        // Both answers are taken before ReleaseRuntime, which disposes of a movie opened from the
        // archive.
        noted.hadMovie = movie->HasMovieHandle() ? 1 : 0;
        noted.hadMovieData = movie->HasMovieData() ? 1 : 0;
        movie->ReleaseRuntime();
    }
    // Read before closing, so that Reopen leaves a file closed that was not open.
    noted.wasOpen = file_.IsOpen() ? 1 : 0;
    if (noted.wasOpen) file_.Close(true);
    if (state) *state = noted;
}

int32_t RPageData::Reopen(const RReloadState& state) {
    int32_t status = 0;
    // The file comes first, because a movie's CreateRuntime opens the movie from its archive.
    if (state.wasOpen) status = file_.Open();
    if (state.hadMovie)
        for (RPageObject* object : objects_)
            if (object->GetType() == kMoviePageObjectType)
                object->CreateRuntime(state.hadMovieData);
    return status;
}

int32_t RPageData::UnloadObjects() {
    // Does nothing when no objects are loaded. The file and the page's modified flag are not
    // touched.
    if (objectsLoaded_) {
        objectsLoaded_ = 0;
        DeleteAllObjects();
    }
    return 0;
}

// Called before an object is deleted, so that neither the selection nor the edited text keeps a
// pointer to it.
void RPageData::ForgetObject(RPageObject* object) {
    if (selected_ == object) selected_ = nullptr;
    if (editedText_ == object) editedText_ = nullptr;
}

void RPageData::DeleteAllObjects() {
    // Objects in the trash are still on the page; the trash must not keep
    // pointers to objects deleted here.
    for (RPageObject* object : trash_)
        if (!HoldsObject(object)) delete object;
    trash_.clear();
    for (RPageObject* object : objects_) {
        ForgetObject(object);
        // Only the page on the easel can have frames open on its objects, so other pages skip
        // this.
        if (GetDocumentServices() && IsEaselCurrent())
            GetDocumentServices()->ForgetFrameObject(object);
        delete object;
    }
    objects_.clear();
    // Animations are looked up by object address. A registry kept past this point could match a
    // new object placed at an old address.
    pathAnimations_.reset();
    objectsLoaded_ = 0;
}

// ---- placement ----

void RPageData::PlaceNewObject(dcRect& r) {
    // The selection comes first, else the topmost object, which is the last in the list.
    RPageObject* reference = selected_ ? selected_ : objects_.empty() ? nullptr : objects_.back();
    dcPoint topLeft, bottomRight;
    // A bitmap of the background's type or a sound gives no useful place to start from, so the new
    // object is centred. A moveable bitmap has its own type and does serve as the reference.
    if (!reference || reference->GetType() == kBitmapObjectType ||
        reference->GetType() == kSoundObjectType) {
        placement_->SetCentreNext(true);
    } else {
        const dcRect& b = reference->GetBounds();
        topLeft = {b.left, b.top};
        bottomRight = {b.right, b.bottom};
        placement_->SetCentreNext(false);
    }
    placement_->NextPosition(topLeft, bottomRight, r);
}

void RPageData::CascadeMovieRect(dcRect& r) const {
    const dcRect canvas = GetAppCanvasRect();
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // Unchanged only when both sides are smaller than the canvas: a 300 by 480 movie on a 640 by
    // 480 canvas is still cascaded.
    if (w < canvas.right - canvas.left && h < canvas.bottom - canvas.top) return;
    const int16_t frames =
        GetDocumentServices() && IsEaselCurrent() ? GetDocumentServices()->CountObjectFrames() : 0;
    // Each open frame moves the next one by 29: none gives 29, three give 116, and sixteen start
    // again at 29.
    const int32_t offset = 29 * (frames % 16) + 29;
    // Taking off 58 leaves 29 on each side at the first step. A 640 by 480 movie at 0,0 on a
    // canvas of that size at 0,0 shrinks to 582 by 422 and lands at 29,29 to 611,451.
    r.right = int16_t(r.left + w - 58);
    r.bottom = int16_t(r.top + h - 58);
    const int32_t dx = offset + canvas.left, dy = offset + canvas.top;
    r = {int16_t(r.left + dx), int16_t(r.top + dy), int16_t(r.right + dx), int16_t(r.bottom + dy)};
}

} // namespace Pictorion
