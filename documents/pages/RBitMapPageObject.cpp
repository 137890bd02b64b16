/*
 * Keeps a bitmap object's picture as two records: the stored one, which is preferred for saving,
 * and a working copy. Creating the runtime loads the picture if none is held, fits it to the
 * canvas and splits it into these two; a composite also gets its parts and script. Releasing the
 * runtime lets all of these go, while the ids and the composite flag stay for the next load. The
 * parts and script handles are kept locked as long as they are held, so they must be unlocked
 * before being dropped.
 */
#include "documents/pages/RBitMapPageObject.h"

#include "documents/DocumentServices.h"
#include "documents/pages/CompositeParts.h"
#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/PageHandles.h"
#include "framework/bitmaps/bmRecord.h"
#include "framework/global/globals.h"
#include "framework/graphics/ports.h"
#include "vdriver/ShellServices.h"
#include "vdriver/paths/bitmapImages.h"

namespace Pictorion {

namespace {

// The copy needs a lock of its own, because UnlockAndDropHandle later takes one back.
memObject* LockedCopyOf(memObject* handle) {
    memObject* copy = CopyOfHandle(handle);
    if (copy) memLockHandle(copy);
    return copy;
}

bool HasAppendedImage(memObject* record) {
    if (!record || memGetHandleSize(record) < bmHeaderSize) return false;
    return bmReadHeader(memDerefHandle(record)).format & kBitmapAppendedFlag;
}

} // namespace

RBitMapPageObject::RBitMapPageObject(uint32_t type, int16_t id) : RPageObject(type, id) {
    playable_ = 0;
}

RBitMapPageObject::RBitMapPageObject() : RBitMapPageObject(kBitmapObjectType, -1) {
    type_ = 0;
}

// The four handles are copied, not shared, since each object's destructor drops its own.
RBitMapPageObject::RBitMapPageObject(const RBitMapPageObject& source)
    : RPageObject(source), scriptId_(source.scriptId_), partsId_(source.partsId_),
      hasComposite_(source.hasComposite_), working_(CopyOfHandle(source.working_)),
      stored_(CopyOfHandle(source.stored_)), script_(LockedCopyOf(source.script_)),
      parts_(LockedCopyOf(source.parts_)) {}

RBitMapPageObject::~RBitMapPageObject() {
    if (runtimeLoaded_) ReleaseSprites();
    DropHandle(working_);
    UnlockAndDropHandle(script_);
    UnlockAndDropHandle(parts_);
    DropHandle(stored_);
    ReleasePartImages();
}

int32_t RBitMapPageObject::SetContent(void* handle, uint32_t size) {
    auto* bitmap = static_cast<memObject*>(handle);
    if (bitmap != working_) {
        working_ = bitmap;
        rawSize_ = size;
        SetChanged(1, 0);
    }
    return 0;
}

// Before PrepareBitmap has split the picture there is no stored record, and the working one is
// given.
memObject* RBitMapPageObject::GetSaveData() {
    return stored_ ? stored_ : working_;
}

// May be called repeatedly: only what is still absent is loaded, so a call after a failure tries
// just the remaining pieces. A nonzero argument also makes the part sprites, which a later call
// can add to a runtime first created with 0.
int32_t RBitMapPageObject::CreateRuntime(int16_t argument) {
    if (!working_) {
        memObject* loaded = nullptr;
        uint32_t size = 0;
        const int32_t status = LoadPageObjectResource(this, id_, type_, &loaded, &size);
        if (status != 0) {
            DropHandle(loaded);
            return status;
        }
        working_ = loaded;
        rawSize_ = size;
        PrepareBitmap(0);
    }
    int32_t failed = 0;
    if (hasComposite_) {
        if (!parts_) {
            failed = LoadPageObjectResource(this, partsId_, kPartsResourceType, &parts_, nullptr);
            // Locked even if the load reported an error, so that the later unlock has a lock to
            // take back.
            if (parts_) memLockHandle(parts_);
        }
        if (!failed && !script_) {
            failed =
                LoadPageObjectResource(this, scriptId_, kScriptResourceType, &script_, nullptr);
            if (script_) memLockHandle(script_);
        }
        // The check for existing sprites keeps a second call from making them twice.
        if (!failed && parts_ && script_ && argument && partSprites_.empty()) MakePartSprites();
    }
    if (failed) return failed;
    runtimeLoaded_ = 1;
    return 0;
}

// The next CreateRuntime reads the picture from its resource unless a new handle is set first, so
// changes held only here are lost.
void RBitMapPageObject::ReleaseRuntime() {
    DropHandle(working_);
    runtimeLoaded_ = 0;
    DropHandle(stored_);
    ReleasePartImages();
    UnlockAndDropHandle(parts_);
    UnlockAndDropHandle(script_);
    ReleaseSprites();
}

RBitMapPageObject& RBitMapPageObject::Assign(const RBitMapPageObject& source) {
    // Without this, assigning an object to itself would drop the handles before copying them.
    if (&source == this) return *this;
    RPageObject::Assign(source);
    DropHandle(working_);
    DropHandle(stored_);
    working_ = CopyOfHandle(source.working_);
    stored_ = CopyOfHandle(source.stored_);
    scriptId_ = source.scriptId_;
    partsId_ = source.partsId_;
    hasComposite_ = source.hasComposite_;
    if (!source.partImages_.empty()) partImages_ = source.partImages_;
    return *this;
}

void RBitMapPageObject::ReplaceDataHandle(memObject* handle) {
    // Passing the handle already held must not free it. The stored record is left alone, so
    // GetSaveData goes on returning it until it is dropped or replaced.
    if (handle == working_) return;
    DropHandle(working_);
    working_ = handle;
}

void RBitMapPageObject::SetPartsHandle(memObject* handle) {
    if (handle == parts_) return;
    // The part images go together with the parts handle they belong to.
    ReleasePartImages();
    UnlockAndDropHandle(parts_);
    parts_ = handle;
    if (parts_) memLockHandle(parts_);
}

void RBitMapPageObject::SetScriptHandle(memObject* handle) {
    if (handle == script_) return;
    UnlockAndDropHandle(script_);
    script_ = handle;
    if (script_) memLockHandle(script_);
}

void RBitMapPageObject::DropStoredRecord() {
    DropHandle(stored_);
}

int32_t RBitMapPageObject::PrepareBitmap(int16_t rebuild) {
    // With no picture the argument itself is the result: 0 for an ordinary call, nonzero when a
    // rebuild was asked for.
    if (!working_) return rebuild;
    // Dropping the stored record sends a rebuild through NormalizeBitmap, where the working
    // picture is split anew.
    if (rebuild) DropStoredRecord();
    if (!stored_) return NormalizeBitmap();
    return RebuildSecondImage();
}

// A picture that is not the canvas's size is drawn scaled onto a canvas of
// its own and captured; a picture carrying its 3-D image keeps its size.
int32_t RBitMapPageObject::NormalizeBitmap() {
    const dcRect canvas = GetAppCanvasRect();
    const int16_t cw = int16_t(canvas.right - canvas.left);
    const int16_t ch = int16_t(canvas.bottom - canvas.top);
    if (working_ && memGetHandleSize(working_) >= bmHeaderSize && !HasAppendedImage(working_)) {
        const bmHeader h = bmReadHeader(memDerefHandle(working_));
        if ((h.width != uint16_t(cw) || h.height != uint16_t(ch)) && cw > 0 && ch > 0) {
            const uint16_t port = NewOffscreenPort(cw, ch, 32, nullptr, 0);
            if (port) {
                memObject* scaled = nullptr;
                if (GetBitmapImageServices().DecodeImageRecord(working_, port, {0, 0, cw, ch}) == 0)
                    scaled = CapturePortBitmap(port, true);
                else
                    DisposeLockedPort(port);
                // If scaling fails, the picture goes on at its own size.
                if (scaled) {
                    DropHandle(working_);
                    working_ = scaled;
                }
            }
        }
    }
    memObject* first = nullptr;
    const int32_t status =
        GetBitmapImageServices().CopyBitmapHandle(working_, &first, nullptr, false);
    // The fitted picture becomes the stored record and its copy the working one: 320 by 240 on a
    // 640 by 480 canvas leaves both at 640 by 480. If the copy fails, both handles stay as they
    // were.
    if (status == 0 && first) {
        DropHandle(stored_);
        stored_ = working_;
        working_ = first;
    }
    return status;
}

} // namespace Pictorion
