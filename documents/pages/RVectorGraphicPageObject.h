#pragma once
// Pictorion::RVectorGraphicPageObject: a Flash animation ('tSWF') or a
// multi-frame 3-D animation ('t3DA') on a page, shown by a movie instance of
// the Flash layer. It keeps the resource's data and the packed word that
// goes into its header entry; for 3-D animations bits 8 and 9 of that word
// mirror the frame drawn into the picture.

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
    ~RVectorGraphicPageObject() override;

    // The movie instance.
    void* GetContent() override { return instance_; }
    memObject* GetSaveData() override { return data_; }
    uint32_t GetHeaderValue() override { return packed_; }
    void Hide() override { removed_ = 1; }
    void Show() override { removed_ = 0; }
    void ReleaseRuntime() override { runtimeLoaded_ = 0; }
    int32_t CreateRuntime(int16_t) override { return 0; }
    vObject* GetStageSprite() const override;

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

    memObject* GetData() const { return data_; }
    // A different handle becomes the data (owned).
    void SetSource(memObject* data);
    void SetInstance(FlashMovieRecord* instance) { instance_ = instance; }

  private:
    FlashMovieRecord* instance_ = nullptr;
    memObject* data_ = nullptr;
    uint32_t packed_ = 0;
};

} // namespace Pictorion
