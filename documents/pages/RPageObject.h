#pragma once
// Pictorion::RPageObject: everything placed on a picture besides the painted
// canvas: the background bitmap, stickers, Flash and 3-D animations, movies,
// sounds and text. One kind per resource type carries its data, its runtime
// (the player, renderer or editor that shows it, made only while the page is
// shown) and the way it is stored in the picture's archive: one resource of
// the object's type and id, with a header entry holding its bounds and
// GetHeaderValue. Objects belong to an RPageObjectOwner and are made by
// CreatePageObject.

#include "documents/pages/RPageObjectOwner.h"
#include "framework/events/RMessage.h"
#include "framework/graphics/rects.h"
#include "framework/memory/OpNew.h"
#include "vdriver/PictureServices.h"

#include <cstdint>
#include <memory>

class memObject;
class vObject;

namespace Pictorion {

class RPcnFile;
class RQVKFile;

constexpr uint32_t kBitmapObjectType = fourCC("tBMP");
constexpr uint32_t kMoveableBitmapObjectType = fourCC("tMBM");
constexpr uint32_t kFlashObjectType = fourCC("tSWF");
constexpr uint32_t kFlashAnimationObjectType = fourCC("tSWA");
constexpr uint32_t k3DAnimationObjectType = fourCC("t3DA");
constexpr uint32_t kMoviePageObjectType = fourCC("tMOV");
constexpr uint32_t kSoundObjectType = fourCC("tWAV");
constexpr uint32_t kTextObjectType = fourCC("tTXT");
// The background is ("tBMP", 1); "tBMP" 2 is the stored whole picture.
constexpr int16_t kBackgroundId = 1;
constexpr int16_t kWholePictureId = 2;

// The packed word of the movie and vector kinds, handed to their header
// entry as its value: first << 21 | second << 10 | two-bit << 8 | eight-bit.
// Only the 8-bit value is masked; the pair is meant to be within 0-2047 and
// the two-bit value within 0-3. For 3-D animations bits 8 and 9 are the two
// mirror flags used when a frame is drawn into the picture.
struct RPackedInfo {
    uint16_t first = 0;
    uint16_t second = 0;
    uint8_t eightBit = 0;
    uint8_t twoBit = 0;
};
constexpr uint32_t PackInfo(const RPackedInfo& info) {
    return uint32_t(info.first) << 21 | uint32_t(info.second) << 10 | uint32_t(info.twoBit) << 8 |
           uint32_t(info.eightBit & 0xFF);
}
constexpr RPackedInfo UnpackInfo(uint32_t word) {
    return {uint16_t(word >> 21), uint16_t((word >> 10) & 0x7FF), uint8_t(word & 0xFF),
            uint8_t((word >> 8) & 3)};
}

class RPageObject : public OpNew, public virtual RPageObjectView {
  public:
    // Every flag and field 0, id as given, playable and the change mark 1.
    RPageObject(uint32_t type, int16_t id);
    // Type 0 and id -1.
    RPageObject();
    // The source's owner, type, id, reserved word, bounds, raw block, own
    // archive and playable flag; changed 1, runtime, removed and the change
    // mark 0, the raw block's use count one more than the source's, and its
    // link value only when the source's owner is a page. Never its runtime.
    RPageObject(const RPageObject& source);
    // Releases the raw block when this was its last holder.
    ~RPageObject() override;
    RPageObject& operator=(const RPageObject&) = delete;

    // ---- the kinds' operations ----
    // Stores the own archive (read instead of the owner's); the previous one.
    virtual RQVKFile* SetArchive(RQVKFile* archive);
    // Removes (id, type) from the own archive, else the owner's; 0 when that
    // archive is read-only.
    virtual int32_t RemoveResources();
    virtual void SetBounds(const dcRect& r);
    // Data given: a copy of it becomes the raw block; none: no raw block, the
    // size stored.
    virtual int32_t SetContent(void* data, uint32_t size);
    // Replaces the raw block by a copy of the bytes; on failure no block and
    // the size unchanged. The copy.
    virtual void* CopyRawData(const void* data, uint32_t size);
    // The kind's loaded data or runtime (the raw block here).
    virtual void* GetContent();
    virtual uint32_t GetContentSize();
    // The handle Save writes; none here.
    virtual memObject* GetSaveData();
    virtual uint32_t GetHeaderValue();
    // Sets the changed flag and keeps the change mark (below); the previous
    // flag. A path-animated object keeps its flag and only takes the mark.
    virtual int16_t SetChanged(int16_t value, int16_t mark);
    virtual int16_t IsChanged();
    // Writes GetSaveData into the picture file under the object's header
    // entry, then the header and the archive. -1 with nothing to save, else
    // the first failing step's status.
    virtual int32_t Save(RPcnFile& file);
    // Draws into the port at the rectangle; 1 (nothing drawn) here.
    virtual int32_t DrawToPort(const dcRect& r, uint16_t port);
    // Takes the source's owner, type, id, runtime, changed, removed and
    // playable flags; the use count one more than the source's.
    virtual RPageObject& Assign(const RPageObject& source);
    // Called when the page removes the object and when undo puts it back;
    // the kinds set and clear the removed flag.
    virtual void Hide() {}
    virtual void Show() {}
    virtual int16_t IsPlayable() { return playable_; }
    virtual int16_t SetPlayable(int16_t value);
    virtual int16_t IsPlaying() { return 0; }
    virtual void ReleaseRuntime() = 0;
    // Idempotent: a kind whose runtime is loaded does nothing. 0 or the
    // status of loading the object's data.
    virtual int32_t CreateRuntime(int16_t argument) = 0;
    // Called when the page moves the object into its trash, and out again.
    virtual void Trashed() {}
    virtual void Untrashed() {}

    // The stage object the runtime shows the object with, for restacking;
    // null when it has none.
    virtual vObject* GetStageSprite() const { return nullptr; }

    // ---- the media driver's view ----
    uint32_t GetResourceType() const override { return type_; }
    int16_t GetResourceId() const override { return id_; }
    void GetRect(int32_t* topLeft, int32_t* bottomRight) const override;
    void SetRect(int32_t topLeft, int32_t bottomRight) override;
    bool IsPathAnimated() const override { return pathAnimated_ != 0; }
    void SetPathAnimated(bool on) override { pathAnimated_ = on ? 1 : 0; }
    bool IsPaused() const override { return false; }
    // SetChanged(what, value).
    int32_t Changed(int32_t what, int32_t value) override;
    // Only the vector kinds keep a packed word.
    void SetPackedInfo(uint8_t, int32_t, uint8_t) override {}

    // ---- fields ----
    RPageObjectOwner* GetOwner() const { return owner_; }
    void SetOwner(RPageObjectOwner* owner) { owner_ = owner; }
    uint32_t GetType() const { return type_; }
    int16_t GetId() const { return id_; }
    void SetId(int16_t id) { id_ = id; }
    const dcRect& GetBounds() const { return bounds_; }
    RQVKFile* GetOwnArchive() const { return ownArchive_; }
    // The own archive, else the owner's; null without either.
    RQVKFile* GetReadArchive() const;
    uint16_t GetLinkValue() const { return linkValue_; }
    void SetLinkValue(uint16_t value) { linkValue_ = value; }
    int16_t GetRawUseCount() const { return rawUseCount_; }
    int16_t IsRuntimeLoaded() const { return runtimeLoaded_; }
    int16_t IsRemoved() const { return removed_; }
    int16_t GetChangeMark() const { return changeMark_; }
    void SetRestoring(bool on) { restoring_ = on ? 1 : 0; }
    int16_t IsRestoring() const { return restoring_; }
    uint16_t GetReservedWord() const { return reservedWord_; }
    int32_t GetReservedLong() const { return reservedLong_; }
    const uint8_t* GetRawBlock() const { return raw_.get(); }
    uint32_t GetRawSize() const { return rawSize_; }

  protected:
    RPageObjectOwner* owner_ = nullptr;
    uint32_t type_ = 0;
    int16_t id_ = -1;
    uint16_t linkValue_ = 0;
    int16_t rawUseCount_ = 0;
    int16_t changed_ = 0;
    int16_t pathAnimated_ = 0;
    int16_t runtimeLoaded_ = 0;
    uint16_t reservedWord_ = 0;
    int32_t reservedLong_ = 0;
    dcRect bounds_;
    // Shared with the copies made from this object; the last holder frees it.
    std::shared_ptr<uint8_t[]> raw_;
    uint32_t rawSize_ = 0;
    RQVKFile* ownArchive_ = nullptr;
    int16_t removed_ = 0;
    int16_t playable_ = 1;
    int16_t changeMark_ = 1;
    int16_t restoring_ = 0;
};

// A new page object of the type, or none for an unknown type (or, for
// "tSWF", "tMOV" and "t3DA", when less than a megabyte is free on disk; the
// check shows its own alert). With a source, a copy of it (keeping its id
// and type); the source's owner is the given owner for the duration of the
// call only. The vector and movie kinds take the kind value as their packed
// word. The new object's owner is the given owner; bounds are stored when
// given.
RPageObject* CreatePageObject(int16_t id, uint32_t type, const dcRect* bounds, uint32_t kindValue,
                              RPageObject* source, RPageObjectOwner* owner);

} // namespace Pictorion
