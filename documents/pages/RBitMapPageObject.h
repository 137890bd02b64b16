#pragma once
// Pictorion::RBitMapPageObject ('tBMP'): a bitmap on a page: the page's
// background (the painted canvas, id 1) or a bitmap item. Besides its
// picture it may carry an appended second image inside its stored record
// (the picture's 3-D version), and a composite of parts drawn as stage
// objects of their own and placed by a script ('tSCR' and 'tBMH', see
// CompositeParts.h).
// Pictorion::RMoveableBMPPageObject ('tMBM'): a bitmap the child can drag,
// through a drag object made by the canvas's drag service.

#include "documents/pages/RPageObject.h"
#include "framework/graphics/dcPort.h"
#include "vdriver/paths/RPageObjectFrameRenderer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class memObject;
class vObject;

namespace Pictorion {

class RVectorGraphicPageObject;

// The kind value of the stage objects of a composite's parts.
constexpr uint32_t kCompositePartSpriteKind = 256;

class RBitMapPageObject : public RPageObject, public RBitmapObjectView {
  public:
    RBitMapPageObject(uint32_t type, int16_t id);
    RBitMapPageObject();
    // Copies of the source's handles (the parts and script copies locked),
    // its ids and composite flag; no part images or sprites.
    RBitMapPageObject(const RBitMapPageObject& source);
    ~RBitMapPageObject() override;

    // A handle other than the working bitmap becomes it and the object is
    // changed; the previous one is not freed here.
    int32_t SetContent(void* handle, uint32_t size) override;
    // The working bitmap (a memObject).
    void* GetContent() override { return working_; }
    // The stored record when there is one, else the working bitmap.
    memObject* GetSaveData() override;
    void ReleaseRuntime() override;
    // Loads the picture (from the object's own archive, else its owner's)
    // and prepares it; with a composite also the parts and the script, and,
    // when the argument is set, a stage object for each part. 0 or the
    // first failing load's status (the runtime then stays unloaded).
    int32_t CreateRuntime(int16_t argument) override;
    void Hide() override { removed_ = 1; }
    void Show() override { removed_ = 0; }
    // The base state, own copies of the source's working bitmap and stored
    // record, its ids and composite flag, and its part images.
    RBitMapPageObject& Assign(const RBitMapPageObject& source);
    using RPageObject::Assign;

    // The media driver's view: the bitmap as shown.
    memObject* GetBitmapHandle() const override { return working_; }

    // A handle other than the working bitmap replaces it; the old one is
    // freed unless locked.
    void ReplaceDataHandle(memObject* handle);
    // A different handle is locked and held; the old one unlocked and freed
    // unless still locked (the part images go with the old parts).
    void SetPartsHandle(memObject* handle);
    void SetScriptHandle(memObject* handle);
    void SetStoredRecord(memObject* handle) { stored_ = handle; }
    // Frees the stored record unless locked and forgets it.
    void DropStoredRecord();
    // Without a stored record the working bitmap is normalized; with one
    // its second image is made again from the working bitmap. With rebuild
    // the stored record is dropped first. The argument without a working
    // bitmap.
    int32_t PrepareBitmap(int16_t rebuild);
    // A working bitmap without an appended image and of another size than
    // the canvas is drawn scaled to the canvas; then the working bitmap is
    // split: the record as it was becomes the stored record, its own first
    // record (appended-image bit cleared) the working bitmap. The split's
    // status (10851 when the record's size is unknown).
    int32_t NormalizeBitmap();
    // Deletes the part sprites.
    void ReleaseSprites();
    // Draws every part sprite, in order, into the current port.
    void DrawParts();
    // The parts drawn at their places on a canvas-sized transparent picture
    // (their appended second images with `secondImages`), until a part of
    // size 0; parts that do not fit in the resource are left out. Null when
    // nothing could be made.
    std::shared_ptr<const dcImage> RenderComposite(bool secondImages);
    // Draws the current frame of a 3-D animation object into both images of
    // the stored record, at the object's place, mirrored as its packed word
    // says. Nothing changes when a step fails.
    void FlattenAnimationFrame(RVectorGraphicPageObject* animation);

    memObject* GetWorkingBitmap() const { return working_; }
    memObject* GetStoredRecord() const { return stored_; }
    memObject* GetPartsHandle() const { return parts_; }
    memObject* GetScriptHandle() const { return script_; }
    int16_t GetScriptId() const { return scriptId_; }
    int16_t GetPartsId() const { return partsId_; }
    void SetScriptId(int16_t id) { scriptId_ = id; }
    void SetPartsId(int16_t id) { partsId_ = id; }
    int16_t HasComposite() const { return hasComposite_; }
    void SetHasComposite(bool on) { hasComposite_ = on ? 1 : 0; }
    int16_t GetPartCount() const { return partCount_; }
    // Part k's stage object (1-based); null when it has none.
    vObject* GetPartSprite(int16_t k) const;
    size_t PartImageCount() const { return partImages_.size(); }

  protected:
    // Drops the cached images of the parts.
    void ReleasePartImages() { partImages_.clear(); }

  private:
    // The stored record's second image made again: the difference of the
    // working bitmap and the stored picture drawn over the second image,
    // joined to the working bitmap. The stored record stays as it was on
    // any failure; 0 unless the stored record cannot be copied.
    int32_t RebuildSecondImage();
    void MakePartSprites();
    static void DrawPartSprite(vObject* sprite);
    // Part k's image, decoded on first use; null when it cannot be made.
    std::shared_ptr<const dcImage> PartImage(int16_t k);

    int16_t scriptId_ = 0;
    int16_t partsId_ = 0;
    int16_t hasComposite_ = 0;
    std::map<int16_t, std::shared_ptr<const dcImage>> partImages_;
    std::vector<int16_t> partSprites_; // stage object ids, 0 for none
    int16_t partCount_ = 0;
    memObject* working_ = nullptr;
    memObject* stored_ = nullptr;
    memObject* script_ = nullptr;
    memObject* parts_ = nullptr;
};

// The drag record the canvas's drag service keeps for a movable bitmap.
class RBitmapDragRecord;
class RMoveableBMPPageObject;

// The canvas's movable-bitmap drag service. Attach makes the drag record of
// an object over its bitmap and gives it to the object (SetDragObject and
// SetDragFlag); Detach lets go of it.
class RBitmapDragService {
  public:
    virtual ~RBitmapDragService() = default;
    virtual void Attach(memObject* bitmap, RMoveableBMPPageObject* object) = 0;
    virtual void Detach(RBitmapDragRecord* record) = 0;
};

class RMoveableBMPPageObject : public RBitMapPageObject {
  public:
    RMoveableBMPPageObject(uint32_t type, int16_t id);
    RMoveableBMPPageObject();
    RMoveableBMPPageObject(const RMoveableBMPPageObject& source);
    ~RMoveableBMPPageObject() override;

    // The drag record.
    void* GetContent() override { return dragObject_; }
    // The bitmap's runtime, then, when the canvas has its drag service and
    // no drag object was made yet, the drag object.
    int32_t CreateRuntime(int16_t argument) override;
    // The drag object goes back to the service first.
    void ReleaseRuntime() override;

    RMoveableBMPPageObject& SetDragObject(RBitmapDragRecord* record);
    RBitmapDragRecord* GetDragObject() const { return dragObject_; }
    void SetDragFlag(bool on) { dragFlag_ = on ? 1 : 0; }
    int16_t GetDragFlag() const { return dragFlag_; }

  private:
    RBitmapDragRecord* dragObject_ = nullptr;
    int16_t dragFlag_ = 0;
};

} // namespace Pictorion
