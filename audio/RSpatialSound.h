#pragma once
// A tool's sound: a 'tWAV' resource played through the media driver's
// sound channels, heard from a point of the screen. Each sound plays on a
// channel owner of its own, so the sounds of one tool never stop each
// other. Tests install a maker that makes fakes.

#include <cstdint>
#include <memory>

namespace Pictorion {

class RSpatialSound;
// Makes a sound for a resource id in place of the real one.
using RSpatialSoundMaker = std::unique_ptr<RSpatialSound> (*)(int16_t soundId);

class RSpatialSound {
  public:
    // The sound of the resource id, with the flags, an optional position
    // (a packed screen point), a value and optional points; the least form
    // keeps the id and the position.
    RSpatialSound(int16_t soundId, int16_t flags, const int32_t* position, int16_t value,
                  const void* points);
    RSpatialSound(const RSpatialSound&) = delete;
    RSpatialSound& operator=(const RSpatialSound&) = delete;
    // Stops the sound.
    virtual ~RSpatialSound();

    // Made ready to play; called once after construction.
    virtual void Prepare();
    // Starts the sound (again from its start when it plays); a non-zero
    // flag loops it.
    virtual void Play(int16_t loop);
    virtual void Stop();
    // Set while the sound sounds.
    virtual bool IsPlaying() const;
    // The screen point from which the sound is heard.
    void SetPosition(int32_t screenPoint);

    int16_t SoundId() const { return mSoundId; }

    // A new sound for the id (flags 0, no position, value 1, no points),
    // from the installed maker when there is one.
    static std::unique_ptr<RSpatialSound> Make(int16_t soundId);
    // Installs the maker (null removes it); answers the previous one.
    static RSpatialSoundMaker SetMaker(RSpatialSoundMaker maker);

  private:
    int16_t mSoundId;
    uint16_t mOwner;
    int32_t mPosition = 0;
    bool mHasPosition = false;
    // The channel's status word: 0 while queued or playing, the sound id
    // when it has ended, 1 when it was stopped or could not start.
    int16_t mStatus = 1;
};

} // namespace Pictorion
