#pragma once
// Pictorion::RSound: the application's handle on one sound container: a
// 'tWAV' resource of an open archive (loaded into memory, or streamed from
// the archive when a read-ahead is given) or a block in memory. The sound
// object is made when the sound is loaded; volume, pitch, pan and fade are
// kept while there is none and reach it when it is. Pages, panels and
// tools play their sounds through it. Main thread, but for the end of a
// sound, which arrives on the engine's thread: `finished` is set there and
// OnFinished runs later on the main thread.

#include "archive/resArchive.h"

#include <atomic>
#include <cstdint>
#include <memory>

class memObject;
struct audioObject;
struct audioEvent;

namespace Pictorion {

class RQVKFile;

class RSound {
  public:
    static constexpr uint32_t kType = 0x74574156; // 'tWAV'
    // SetResource: no such resource.
    static constexpr int32_t kErrNoResource = 10403;

    // No source: volume 1.0, no fade.
    RSound();
    // The sound of the id in the archive, loaded and opened at once (none:
    // LoadFromMemory gives it); a non-zero read-ahead streams it.
    RSound(int16_t id, int32_t readAhead, RQVKFile* archive);
    // The same source as the other, with its volume, pitch, pan and fade.
    RSound(const RSound& other);
    RSound& operator=(const RSound&) = delete;
    virtual ~RSound();

    // Makes and opens the sound object of the source; 0, or the failure
    // (1 when already loaded or nothing was made and the layer says why not).
    virtual int32_t Load();
    // The block becomes the sound (freed by it when `takeOwnership`).
    virtual int32_t LoadFromMemory(memObject* block, bool takeOwnership);
    // A copy of the container becomes the sound; 0, or -1 without data.
    int32_t LoadFromMemory(const void* container, uint32_t size);
    // Closes and frees the sound object (and an owned block); the resource
    // stays, so the next Load or Play makes it again.
    virtual void Unload();
    // Plays from the start (a playing sound goes on, a paused one resumes);
    // non-zero plays it through once even when it loops.
    virtual int32_t Play(int16_t playOnce);
    // Plays once from the start, restarting a sound that plays.
    int32_t Play();
    virtual int32_t Stop();
    virtual void Pause();
    virtual void Resume();
    // 16.16 fixed point, 0x10000 the full volume.
    virtual void SetVolume(int32_t volume16_16);
    virtual void SetPitch(int32_t pitch16_16);
    // -256 (left) .. 256 (right); larger values are limited.
    virtual void SetPan(int16_t pan);
    // 1 fades in, -1 out, 0 none: sets the fade's levels for its owner.
    virtual void SetFade(int16_t direction);
    // Finds ('tWAV', id) in the archive, or in every open archive from the
    // current one when it is null; kErrNoResource when there is none.
    int32_t SetResource(int16_t id, int32_t readAhead, resArchive archive);
    int32_t SetResourceRef(resObject resource, int32_t readAhead);
    virtual void Reset();
    // Runs on the main thread after the sound has played to its end; the
    // base clears playing and paused.
    virtual void OnFinished();

    // Milliseconds; 0 when unloaded.
    uint32_t GetDuration() const;
    bool IsLooping() const;
    bool IsLoopReleased() const;

    // Played and not yet stopped, paused or at its end.
    bool playing() const { return playing_ != 0 && finished_.load() == 0; }
    bool paused() const { return paused_ != 0; }
    bool finished() const { return finished_.load() != 0; }
    bool loaded() const { return loaded_ != 0; }
    bool hasSource() const { return block_ != nullptr || resIsValid(resource_); }
    int16_t id() const { return id_; }
    int32_t volume() const { return volume_; }
    int32_t pitch() const { return pitch_; }
    int16_t pan() const { return pan_; }
    int16_t fadeDirection() const { return fadeDirection_; }
    int32_t fadeFirstLevel() const { return fadeFirst_; }
    int32_t fadeLastLevel() const { return fadeLast_; }
    int16_t fadeStep() const { return fadeStep_; }
    int16_t levelScale() const { return levelScale_; }
    audioObject* soundObject() const { return sound_; }

  protected:
    virtual audioObject* NewObjectFromMemory(memObject* block);
    virtual audioObject* NewObjectFromResource(resObject resource, int32_t readAhead);
    // Hands the pan to the sound object's player (nothing without one).
    void ApplyPan();

  private:
    // Opens a newly made object; on failure it is disposed.
    int32_t openMade(audioObject* made);
    void freeBlock();
    // The stored volume times the driver's master volume.
    int32_t playVolume() const;
    static void Ended(audioObject* sound, const audioEvent& event, void* value);

  public:
    // The main thread: an end posted for the start `serial` of the sound
    // whose token it is.
    static void DeliverEnd(void* token, uint32_t serial);

  private:

    memObject* block_ = nullptr;
    bool ownsBlock_ = false;
    int32_t readAhead_ = 0;
    int16_t playing_ = 0;
    int16_t paused_ = 0;
    std::atomic<int16_t> finished_{1};
    int16_t fadeDirection_ = 0;
    int16_t levelScale_ = 256;
    int32_t fadeFirst_ = 0x10000;
    int32_t fadeLast_ = 0;
    int32_t volume_ = 0x10000;
    int32_t pitch_ = 0;
    int16_t pan_ = 0;
    resObject resource_;
    int16_t id_ = 0;
    audioObject* sound_ = nullptr;
    int16_t loaded_ = 0;
    int16_t fadeStep_ = 0;
    resArchive archive_ = nullptr;
    // Lets an end posted to the main thread find the sound only while it
    // lives and still plays the start the end belongs to.
    struct EndToken {
        RSound* sound;
        std::atomic<uint32_t> serial{0};
    };
    std::shared_ptr<EndToken> token_;
};

} // namespace Pictorion
