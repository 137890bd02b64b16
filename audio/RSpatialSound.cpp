/*
 * Plays one sound resource as heard from a screen point, with an optional second point for it to
 * glide to. The inner sound is made late: Prepare and Play both go through found(), which creates
 * it and asks for its resource. The mode and points are kept here and handed to the player only
 * once the sound is loaded, so a position set earlier waits for the load. Make is the factory, and
 * an installed maker takes its place.
 */
#include "audio/RSpatialSound.h"
#include "audio/RSound.h"

#include "vdriver/audioObj.h"
#include "vdriver/sound/vdSound.h"

namespace Pictorion {

namespace {

RSpatialSoundMaker gMaker = nullptr;

// Placement mode of a sound heard from a point, when no mode is given.
constexpr int16_t kPlacedAtPoint = 2;

// The sound of a mode and an optional point.
class PlacedSound final : public RSound {
  public:
    PlacedSound(int16_t mode, const int32_t* position) : mode_(mode) {
        if (position) {
            // Copied, so the caller's pointer need not outlive the constructor.
            position_ = *position;
            hasPosition_ = true;
        }
    }

  protected:
    audioObject* NewObjectFromMemory(memObject* block) override {
        return audioObjNewFromMemory(block, mode_, hasPosition_ ? &position_ : nullptr);
    }
    audioObject* NewObjectFromResource(resObject resource, int32_t readAhead) override {
        return audioObjNewFromResource(resource, readAhead, mode_,
                                       hasPosition_ ? &position_ : nullptr);
    }

  private:
    int16_t mode_;
    int32_t position_ = 0;
    bool hasPosition_ = false;
};

bool stageSoundOn() {
    const vdSoundDriver* driver = vdGetSoundDriver();
    return driver && driver->SoundOn();
}

} // namespace

RSpatialSound::RSpatialSound(int16_t soundId, int16_t flags, const int32_t* position, int16_t,
                             const void* points)
    : mSoundId(soundId), mMode(flags) {
    if (position) {
        mPosition = *position;
        mHasPosition = true;
    }
    if (points) {
        mGlideTarget = *static_cast<const int32_t*>(points);
        mHasGlideTarget = true;
    }
    // Mode 0 with a point becomes 2; another mode given with a point is kept, and mode 0 without
    // one stays 0.
    if (mMode == 0 && mHasPosition) mMode = kPlacedAtPoint;
}

RSpatialSound::~RSpatialSound() = default;

bool RSpatialSound::found() {
    // The mode and point are copied into the sound here, so a point changed later reaches the
    // player through ApplySpatial alone.
    if (!mSound)
        mSound = std::make_unique<PlacedSound>(mMode, mHasPosition ? &mPosition : nullptr);
    // Found and loaded at once: placed at once.
    if (!mSound->hasSource() && mSound->SetResource(mSoundId, 0, nullptr) == 0) ApplySpatial();
    return mSound->hasSource();
}

void RSpatialSound::Prepare() {
    if (found() && !mSound->loaded() && mSound->Load() == 0) ApplySpatial();
}

void RSpatialSound::Play(int16_t playOnce) {
    // The driver is asked first: with the sound off, nothing is looked up or loaded.
    if (!stageSoundOn() || !found()) return;
    const bool wasLoaded = mSound->loaded();
    mSound->Play(playOnce);
    // The inner Play may itself load the sound. The settings are then handed over here, among them
    // the glide target, which PlacedSound does not carry.
    if (!wasLoaded && mSound->loaded()) ApplySpatial();
}

void RSpatialSound::Stop() {
    if (mSound) mSound->Stop();
}

bool RSpatialSound::IsPlaying() const {
    return mSound && mSound->playing();
}

void RSpatialSound::SetPosition(int32_t screenPoint) {
    mPosition = screenPoint;
    mHasPosition = true;
    ApplySpatial();
}

void RSpatialSound::ApplySpatial() {
    audioPlayer* player =
        mSound && mSound->loaded() ? audioObjGetPlayer(mSound->soundObject()) : nullptr;
    if (!player) return;
    // The mode, then the place, then where it glides to; a point not given
    // leaves the player's as it was.
    audioPlayerSetSpatialMode(player, mMode);
    if (mHasPosition) audioPlayerSetPosition(player, &mPosition);
    if (mHasGlideTarget) audioPlayerGlideTo(player, &mGlideTarget);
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
