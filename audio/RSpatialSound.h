#pragma once
// A tool's sound: a 'tWAV' resource of the open archives played through the
// sound-object calls (an RSound of its own), from a point of the screen:
// the stamps', pens', effects' and tools' start, loop, stop and direction
// sounds. Play(0) plays the sound as stored, its loop included; a non-zero
// flag plays it through once. Nothing sounds while the stage's sound is
// off. Tests install a maker that makes fakes.

#include <cstdint>
#include <memory>

namespace Pictorion {

class RSound;
class RSpatialSound;
// Makes a sound for a resource id in place of the real one.
using RSpatialSoundMaker = std::unique_ptr<RSpatialSound> (*)(int16_t soundId);

class RSpatialSound {
  public:
    // The sound of the resource id; the flags are the spatial mode, the
    // position (a packed screen point) and the points (the glide target,
    // a packed point) are optional; the value is not used. Nothing is read
    // until Prepare or Play.
    RSpatialSound(int16_t soundId, int16_t flags, const int32_t* position, int16_t value,
                  const void* points);
    RSpatialSound(const RSpatialSound&) = delete;
    RSpatialSound& operator=(const RSpatialSound&) = delete;
    // Stops the sound and frees it.
    virtual ~RSpatialSound();

    // Finds the resource and loads the sound (the sound's Load).
    virtual void Prepare();
    // Plays the sound from its start (a sound that plays goes on); a
    // non-zero flag plays a looping sound through once.
    virtual void Play(int16_t playOnce);
    virtual void Stop();
    // Set while the sound sounds (the sound's playing).
    virtual bool IsPlaying() const;
    // The screen point from which the sound is heard.
    void SetPosition(int32_t screenPoint);

    int16_t SoundId() const { return mSoundId; }
    int16_t Mode() const { return mMode; }
    // The sound played, made at the first Prepare or Play.
    RSound* Sound() const { return mSound.get(); }

    // A new sound for the id (flags 0, no position, value 1, no points),
    // from the installed maker when there is one.
    static std::unique_ptr<RSpatialSound> Make(int16_t soundId);
    // Installs the maker (null removes it); answers the previous one.
    static RSpatialSoundMaker SetMaker(RSpatialSoundMaker maker);

  private:
    // Whether the sound is there to play, found in the open archives now
    // if it was not before.
    bool found();
    // Hands the mode, the position and the glide target to the sound's player.
    void ApplySpatial();

    int16_t mSoundId;
    int16_t mMode;
    int32_t mPosition = 0;
    int32_t mGlideTarget = 0;
    bool mHasPosition = false;
    bool mHasGlideTarget = false;
    std::unique_ptr<RSound> mSound;
};

} // namespace Pictorion
