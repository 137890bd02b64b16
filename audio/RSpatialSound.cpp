#include "audio/RSpatialSound.h"

#include "vdriver/sound/vdSound.h"

namespace Pictorion {

namespace {

RSpatialSoundMaker gMaker = nullptr;

// Channel owners of the tool sounds: a range of their own, above the
// stage objects' ids and below the second-voice bit.
constexpr uint16_t kFirstOwner = 0x7000;
constexpr uint16_t kOwnerCount = 0x1000;
uint16_t gNextOwner = 0;

uint16_t nextOwner() {
    const uint16_t owner = uint16_t(kFirstOwner + gNextOwner);
    gNextOwner = uint16_t((gNextOwner + 1) % kOwnerCount);
    return owner;
}

// Placement mode of a sound heard from a point.
constexpr int16_t kPlacedAtPoint = 2;

} // namespace

RSpatialSound::RSpatialSound(int16_t soundId, int16_t, const int32_t* position, int16_t,
                             const void*)
    : mSoundId(soundId), mOwner(nextOwner()) {
    if (position) SetPosition(*position);
}

RSpatialSound::~RSpatialSound() {
    Stop();
    // A channel must never write into a sound that has gone, even when the
    // driver's sound was switched off meanwhile and the stop did nothing.
    if (vdSoundDriver* driver = vdGetSoundDriver())
        if (vdSoundChannelTable* table = driver->Channels())
            for (vdSoundChannel& channel : table->channels)
                if (channel.statusWord == &mStatus) channel.statusWord = nullptr;
}

void RSpatialSound::Prepare() {}

void RSpatialSound::Play(int16_t) {
    mStatus = 0;
    const int32_t* position = mHasPosition ? &mPosition : nullptr;
    if (vdSoundPlay(uint16_t(mSoundId), mOwner, false, nullptr, nullptr, 0, &mStatus,
                    position ? kPlacedAtPoint : 0, position) != 0)
        mStatus = 1;
}

void RSpatialSound::Stop() {
    if (IsPlaying()) vdSoundStopOwner(mOwner);
    mStatus = 1;
}

bool RSpatialSound::IsPlaying() const {
    return mStatus == 0;
}

void RSpatialSound::SetPosition(int32_t screenPoint) {
    mPosition = screenPoint;
    mHasPosition = true;
}

std::unique_ptr<RSpatialSound> RSpatialSound::Make(int16_t soundId) {
    if (gMaker) return gMaker(soundId);
    return std::make_unique<RSpatialSound>(soundId, 0, nullptr, 1, nullptr);
}

RSpatialSoundMaker RSpatialSound::SetMaker(RSpatialSoundMaker maker) {
    const RSpatialSoundMaker previous = gMaker;
    gMaker = maker;
    return previous;
}

} // namespace Pictorion
