/*
 * Keeps the data of an animation and shows it through a movie instance of the Flash layer.
 * CreateRuntime loads the data if needed, locks it and attaches a movie to the locked bytes;
 * SetContent stores the result and keeps the flags in step. ReleaseRuntime takes away the sprite
 * and the lock but keeps the instance, so instance_ can be set while runtimeLoaded_ is 0. Code
 * that replaces or frees the data releases the movie first, then the lock, then the handle. Calls
 * to the layer are skipped when there is no layer or no instance.
 */
#include "documents/pages/RVectorGraphicPageObject.h"

#include "documents/pages/LoadPageObjectResource.h"
#include "documents/pages/PageEngines.h"
#include "documents/pages/PageHandles.h"
#include "vdriver/packedPoint.h"

namespace Pictorion {

namespace {

// A container whose byte 26 has bit 7 set carries a flag that the path
// animation player reads.
constexpr uint32_t kContainerFlagMinSize = 28;
constexpr uint32_t kContainerFlagOffset = 26;
constexpr uint8_t kContainerFlagBit = 0x80;

} // namespace

RVectorGraphicPageObject::RVectorGraphicPageObject(uint32_t type, int16_t id, uint32_t packedWord)
    : RPageObject(type, id), packed_(packedWord) {}

RVectorGraphicPageObject::RVectorGraphicPageObject(const RVectorGraphicPageObject& source)
    : RPageObject(source), data_(CopyOfHandle(source.data_)), packed_(source.packed_),
      instanceReleased_(0) {}

RVectorGraphicPageObject::~RVectorGraphicPageObject() {
    // Sprite first, then the movie, and the data last, since the movie was attached to the data's
    // bytes.
    if (runtimeLoaded_) ReleaseRuntime();
    if (instance_) {
        if (RFlashMovieLayer* flash = GetFlashMovieLayer()) flash->ReleaseMovie(instance_);
        instance_ = nullptr;
    }
    // Usually already done by ReleaseRuntime, but that returns early when there is no Flash layer
    // and leaves the lock on.
    UnlockData();
    DropHandle(data_);
}

void RVectorGraphicPageObject::UnlockData() {
    // The flag pairs each unlock with the lock taken in CreateRuntime, so calling this twice does
    // not unlock twice.
    if (!dataLocked_) return;
    memUnlockHandle(data_);
    dataLocked_ = 0;
}

void RVectorGraphicPageObject::SetBounds(const dcRect& r) {
    bounds_ = r;
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    if (instance_ && flash) flash->MoveTo(instance_, r);
}

int32_t RVectorGraphicPageObject::SetContent(void* instance, uint32_t) {
    auto* movie = static_cast<FlashMovieRecord*>(instance);
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    // A new instance takes the place of the one attached before, which
    // would otherwise never be released.
    if (instance_ && movie != instance_ && flash) flash->ReleaseMovie(instance_);
    instance_ = movie;
    runtimeLoaded_ = movie ? 1 : 0;
    instanceReleased_ = movie ? 0 : 1;
    // When AttachMovie gives no movie, this undoes the lock that CreateRuntime has just taken.
    if (!movie) UnlockData();
    const int32_t timing = movie && flash && flash->HasTiming(movie) ? 1 : 0;
    // playable_ is only ever cleared here; a movie with timing keeps whatever value was set
    // before.
    if (!timing) playable_ = 0;
    return timing;
}

int32_t RVectorGraphicPageObject::CreateRuntime(int16_t flag) {
    int32_t status = 0;
    if (!data_) {
        memObject* loaded = nullptr;
        status = LoadPageObjectResource(this, id_, type_, &loaded, nullptr);
        if (status == 0) data_ = loaded;
    }
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    // One exit for several cases: a failed load returns its status, while a runtime already there
    // or a missing layer returns 0 and attaches nothing.
    if (status != 0 || !data_ || runtimeLoaded_ || !flash) return status;
    const void* bytes = memLockHandle(data_);
    if (!bytes) return memGetLastError();
    // Set before SetContent, which unlocks only when this flag is set. The handle stays locked
    // while the movie is shown, as the layer was given a bare pointer to its bytes.
    dataLocked_ = 1;
    SetContent(flash->AttachMovie(bytes, memGetHandleSize(data_), this, flag), 0);
    return 0;
}

void RVectorGraphicPageObject::ReleaseRuntime() {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    if (!flash) return;
    if (instance_) flash->ReleaseSprite(instance_);
    UnlockData();
    runtimeLoaded_ = 0;
    instanceReleased_ = 1;
}

int32_t RVectorGraphicPageObject::DrawToPort(const dcRect& r, uint16_t port) {
    // Remembered before CreateRuntime changes it, so that a runtime made just for this drawing is
    // released again and one that was already there stays.
    const bool madeForThis = !runtimeLoaded_;
    if (madeForThis) CreateRuntime(0);
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    if (instance_ && flash) flash->DrawFrame(instance_, port, {r.left, r.top});
    if (madeForThis && runtimeLoaded_) ReleaseRuntime();
    return 0;
}

RVectorGraphicPageObject& RVectorGraphicPageObject::Assign(const RVectorGraphicPageObject& source) {
    RPageObject::Assign(source);
    if (instance_) {
        if (RFlashMovieLayer* flash = GetFlashMovieLayer()) flash->ReleaseMovie(instance_);
        instance_ = nullptr;
    }
    // The lock belongs to the old handle, so it is given back before SetSource drops that handle.
    UnlockData();
    SetSource(CopyOfHandle(source.data_));
    packed_ = source.packed_;
    return *this;
}

void RVectorGraphicPageObject::Hide() {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    if (instance_ && flash) flash->SetDisplayState(instance_, 1);
    // Set even without an instance, so the object's state does not depend on the runtime.
    removed_ = 1;
}

void RVectorGraphicPageObject::Show() {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    if (instance_ && flash) flash->SetDisplayState(instance_, 0);
    removed_ = 0;
}

void RVectorGraphicPageObject::Trashed() {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    // Only the cache is released; the instance and the data stay as they are.
    if (instance_ && flash) flash->ReleaseRenderCache(instance_);
}

vObject* RVectorGraphicPageObject::GetStageSprite() const {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    return instance_ && flash ? flash->GetSprite(instance_) : nullptr;
}

void RVectorGraphicPageObject::SetPackedInfo(uint8_t twoBit, int32_t position, uint8_t eightBit) {
    // The 8-bit value comes before the 2-bit one here, the reverse of the parameter order.
    packed_ =
        PackInfo({uint16_t(PackedX(position)), uint16_t(PackedY(position)), eightBit, twoBit});
}

uint32_t RVectorGraphicPageObject::GetPackedInfo(RPackedInfo* info) const {
    if (info) *info = UnpackInfo(packed_);
    return packed_;
}

bool RVectorGraphicPageObject::HasTiming() const {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    return instance_ && flash && flash->HasTiming(instance_);
}

int32_t RVectorGraphicPageObject::CurrentFrame() const {
    RFlashMovieLayer* flash = GetFlashMovieLayer();
    return instance_ && flash ? flash->CurrentFrame(instance_) : 1;
}

int16_t RVectorGraphicPageObject::GetContainerFlag() {
    if (containerFlagKnown_) return containerFlag_;
    // Returns without marking the answer as known, so the question is asked again once data has
    // been loaded.
    if (!data_) return 0;
    const auto* bytes = static_cast<const uint8_t*>(memDerefHandle(data_));
    // Data of 28 bytes with 0x80 in byte 26 gives 1. Data of 27 bytes gives 0 whatever its last
    // byte holds, because the size is tested first.
    containerFlag_ = bytes && memGetHandleSize(data_) >= kContainerFlagMinSize &&
                             (bytes[kContainerFlagOffset] & kContainerFlagBit)
                         ? 1
                         : 0;
    // An answer of 0 is remembered as well; SetSource clears this when the handle changes.
    containerFlagKnown_ = 1;
    return containerFlag_;
}

void RVectorGraphicPageObject::SetSource(memObject* data) {
    // Setting the same handle again must do nothing, or the data would be dropped and then kept as
    // a dangling pointer.
    if (data == data_) return;
    // A handle an instance still plays from stays locked and is not freed.
    DropHandle(data_);
    // The lock flag spoke for the old handle; left set, it would make UnlockData unlock a new
    // handle that was never locked here.
    dataLocked_ = 0;
    data_ = data;
    containerFlagKnown_ = 0;
}

} // namespace Pictorion
