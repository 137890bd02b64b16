#pragma once
// Pictorion::RVectorGraphicPageObject: a Flash animation ('tSWF') or a
// multi-frame 3-D animation ('t3DA') on a page, shown by a movie instance of
// the Flash layer. It keeps the resource's data and the packed word that
// goes into its header entry; for 3-D animations bits 8 and 9 of that word
// mirror the frame drawn into the picture. The instance is attached while
// the page is shown and kept, without its stage sprite, until the object
// goes.

#include "documents/pages/RPageObject.h"

#include <cstdint>

class memObject;
struct FlashMovieRecord;

namespace Pictorion {

class RVectorGraphicPageObject : public RPageObject, public RVectorObjectView {
  public:
    RVectorGraphicPageObject(uint32_t type, int16_t id, uint32_t packedWord);
    // The base copy, a copy of the source's data and its packed word; no
    // instance.
    RVectorGraphicPageObject(const RVectorGraphicPageObject& source);
    // Releases the runtime, then the instance, and frees the data.
    ~RVectorGraphicPageObject() override;

    // Stores the bounds; the Flash layer moves the instance with them.
    void SetBounds(const dcRect& r) override;
    // The argument is the movie instance (the size is not used): stored,
    // with the runtime loaded while there is one. Without an instance the
    // data is unlocked. A movie of a single frame (or none) is not
    // playable. Answers whether the movie has more than one frame.
    int32_t SetContent(void* instance, uint32_t size) override;
    // The movie instance.
    void* GetContent() override { return instance_; }
    memObject* GetSaveData() override { return data_; }
    uint32_t GetHeaderValue() override { return packed_; }
    // Draws the current frame with its top-left at the rectangle's, making
    // the runtime for the call when there is none. 0.
    int32_t DrawToPort(const dcRect& r, uint16_t port) override;
    // The stage sprite plays live (hidden object) or stands still in the
    // picture (shown object); the removed flag follows.
    void Hide() override;
    void Show() override;
    // The instance's stage sprite goes and the data is unlocked; the
    // instance stays.
    void ReleaseRuntime() override;
    // Loads the data when there is none, then attaches a movie instance of
    // it. 0, or the load's status.
    int32_t CreateRuntime(int16_t flag) override;
    // The Flash layer drops the movie's cached render objects.
    void Trashed() override;
    vObject* GetStageSprite() const override;

    // The kind's own assignment: the base state, a new copy of the source's
    // data, no instance, the packed word.
    RVectorGraphicPageObject& Assign(const RVectorGraphicPageObject& source);
    using RPageObject::Assign;

    // The media driver's view.
    FlashMovieRecord* GetMovie() const override { return instance_; }
    // Packs (pair from the position, x low and y high, the 8-bit flags and
    // the 2-bit value) into the packed word.
    void SetPackedInfo(uint8_t twoBit, int32_t position, uint8_t eightBit) override;
    // The packed word, unpacked into *info when asked.
    uint32_t GetPackedInfo(RPackedInfo* info) const;

    // Whether the movie has more than one frame (the Flash layer's answer;
    // none without an instance).
    bool HasTiming() const;
    // The frame the movie shows, from 1 (1 without an instance).
    int32_t CurrentFrame() const;
    // 1 when the data is at least 28 bytes long and bit 7 of its byte 26 is
    // set; worked out once per data handle.
    int16_t GetContainerFlag();

    memObject* GetData() const { return data_; }
    // A different handle becomes the data (owned).
    void SetSource(memObject* data);
    int16_t IsInstanceReleased() const { return instanceReleased_; }
    int16_t IsDataLocked() const { return dataLocked_; }

  private:
    void UnlockData();

    FlashMovieRecord* instance_ = nullptr;
    memObject* data_ = nullptr;
    uint32_t packed_ = 0;
    int16_t instanceReleased_ = 1;
    int16_t dataLocked_ = 0;
    int16_t containerFlag_ = 0;
    int16_t containerFlagKnown_ = 0;
};

} // namespace Pictorion
