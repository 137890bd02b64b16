#pragma once
// The sound objects the program plays its sounds through, as the media
// driver's sound services: every call checks that it is given a live sound
// object (an audioGraphObj of the layer's live list), brackets its work with
// the object's lock and answers a code. A sound container (in memory or an
// archive's) or a sound file borrows a player of the pool of its kind.
// Completion callbacks (the end, markers) come on the engine's threads; the
// calls' own notices inside the calls.

#include "vdriver/audioObj.h"

#include <set>
#include <string>
#include <vector>

namespace plat {
class AudioDevice;
}
class QVSoundPlayer;
class audioObj;
class audioGraphObj;

namespace audiolayer {

class SoundObjects final : public AudioObjectServices {
  public:
    explicit SoundObjects(plat::AudioDevice& device);
    // Every object goes at once, those waiting for their graph to stop
    // included.
    ~SoundObjects() override;

    audioObject* newFromMemory(memObject* container, int16_t mode,
                               const int32_t* position) override;
    audioObject* newFromResource(resObject resource, int32_t buffering, int16_t mode,
                                 const int32_t* position) override;
    audioObject* newFromFile(const char* path, int16_t mode, const int32_t* position) override;
    uint16_t getState(audioObject* sound) override;
    int32_t open(audioObject* sound, int32_t output) override;
    int32_t setPosition(audioObject* sound, uint32_t milliseconds) override;
    int32_t play(audioObject* sound, audioCompletion callback, void* value) override;
    int32_t stop(audioObject* sound) override;
    int32_t close(audioObject* sound) override;
    int32_t dispose(audioObject* sound) override;
    void setVolume(audioObject* sound, int32_t volume16_16) override;
    audioPlayer* getPlayer(audioObject* sound) override;
    int32_t playerSetPosition(audioPlayer* player, const int32_t* position) override;
    int32_t pause(audioObject* sound) override;
    int32_t resume(audioObject* sound) override;
    int32_t releaseLoop(audioObject* sound) override;
    uint32_t duration(audioObject* sound) override;
    uint32_t position(audioObject* sound) override;
    int32_t playerSetPanRatio(audioPlayer* player, int32_t panWord) override;
    int32_t playerGlideTo(audioPlayer* player, const int32_t* target) override;
    int32_t playerSetSpatialMode(audioPlayer* player, int32_t mode) override;
    int32_t setPitch(audioObject* sound, int32_t pitch16_16) override;
    int32_t setPositionToMarker(audioObject* sound, const char* name, int32_t length) override;
    bool deviceIsHogged() override;
    const char* deviceHogName() override;

    // Switches every object's output off (false) or on again: playing
    // sounds wait where they got to and play on. Switching on stops at the
    // first object that fails, and then every object is switched off again
    // and the failure answered. A switch to the state there is, or one
    // asked for while a switch runs, does nothing and answers 0.
    int32_t setActive(bool active);
    bool active() const { return active_; }
    // Live objects, those waiting to be deleted included.
    size_t liveCount() const { return live_.size(); }
    // The pitch factor last set (16.16).
    int32_t pitch(audioObject* sound) const;

    // Unlinks and frees an object (its deleter's end, or at once).
    static void Destroy(audioGraphObj* object);

  private:
    audioObject* make(std::vector<uint8_t> container, int origin, uint16_t resourceId,
                      int32_t readAheadMs, int16_t mode, const int32_t* position);
    audioObject* adopt(audioGraphObj* made);
    // The live object behind a handle, null for any other (and the last
    // error 10751).
    audioObj* live(audioObject* sound) const;
    void link(audioObj* object);
    void unlink(audioObj* object);
    // The pool player of a live sound, null for any other.
    QVSoundPlayer* playerOf(audioPlayer* player) const;

    plat::AudioDevice& device_;
    audioObj* head_ = nullptr; // newest first
    std::set<const audioObj*> live_;
    void switchOff();

    std::string hogName_;
    bool active_ = true;
    bool switching_ = false;
};

} // namespace audiolayer
