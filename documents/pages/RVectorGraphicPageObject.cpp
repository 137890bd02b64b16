#include "documents/pages/RVectorGraphicPageObject.h"

#include "documents/pages/PageEngines.h"
#include "documents/pages/PageHandles.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {
RFlashMovieLayer* gFlashLayer = nullptr;
}

RFlashMovieLayer* SetFlashMovieLayer(RFlashMovieLayer* layer) {
    RFlashMovieLayer* previous = gFlashLayer;
    gFlashLayer = layer;
    return previous;
}

RFlashMovieLayer* GetFlashMovieLayer() {
    return gFlashLayer;
}

RVectorGraphicPageObject::RVectorGraphicPageObject(uint32_t type, int16_t id, uint32_t packedWord)
    : RPageObject(type, id), packed_(packedWord) {}

RVectorGraphicPageObject::RVectorGraphicPageObject(const RVectorGraphicPageObject& source)
    : RPageObject(source), data_(CopyOfHandle(source.data_)), packed_(source.packed_) {}

RVectorGraphicPageObject::~RVectorGraphicPageObject() {
    if (runtimeLoaded_) ReleaseRuntime();
    DropHandle(data_);
}

vObject* RVectorGraphicPageObject::GetStageSprite() const {
    return instance_ && gFlashLayer ? gFlashLayer->GetSprite(instance_) : nullptr;
}

void RVectorGraphicPageObject::SetPackedInfo(uint8_t twoBit, int32_t position, uint8_t eightBit) {
    packed_ =
        PackInfo({uint16_t(PackedX(position)), uint16_t(PackedY(position)), eightBit, twoBit});
}

uint32_t RVectorGraphicPageObject::GetPackedInfo(RPackedInfo* info) const {
    if (info) *info = UnpackInfo(packed_);
    return packed_;
}

bool RVectorGraphicPageObject::HasTiming() const {
    return instance_ && gFlashLayer && gFlashLayer->HasTiming(instance_);
}

int32_t RVectorGraphicPageObject::CurrentFrame() const {
    return instance_ && gFlashLayer ? gFlashLayer->CurrentFrame(instance_) : 1;
}

void RVectorGraphicPageObject::SetSource(memObject* data) {
    if (data == data_) return;
    DropHandle(data_);
    data_ = data;
}

} // namespace Pictorion
