#pragma once
// The sound objects the program plays its sounds through: a sound container
// (in memory or an archive's) or a sound file borrows a player of the pool
// of its kind, whose time manager keeps its loop; only while no player can
// be had is a container decoded into 16-bit samples and played as one
// client of the layer's output hub, which converts them.
// The completion callback is called on the device's thread when a sound has
// played to its end (the driver's callback only posts it on).

#include "audio/SoundContainer.h"
#include "vdriver/audioObj.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace plat {
class AudioDevice;
}
class QVSoundPlayer;

namespace audiolayer {

class FileSoundChain;

class SoundObjects final : public AudioObjectServices {
  public:
    explicit SoundObjects(plat::AudioDevice& device) : device_(device) {}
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
    int32_t playerSetPanRatio(audioPlayer* player, int32_t panWord) override;
    int32_t playerGlideTo(audioPlayer* player, const int32_t* target) override;
    int32_t playerSetSpatialMode(audioPlayer* player, int32_t mode) override;
    int32_t setPitch(audioObject* sound, int32_t pitch16_16) override;
    int32_t setPositionToMarker(audioObject* sound, const char* name, int32_t length) override;
    bool deviceIsHogged() override;
    const char* deviceHogName() override;

    // Pauses every playing sound (false) or resumes those it paused.
    void setActive(bool active);
    size_t liveCount() const { return live_.size(); }
    // The pitch factor last set (16.16).
    int32_t pitch(audioObject* sound) const;

  private:
    audioObject* make(const uint8_t* bytes, size_t size, int16_t mode, const int32_t* position,
                      bool viaPool);
    audioObject* adopt(DecodedSound sound, int16_t mode, const int32_t* position);
    audioObject* adoptChain(std::unique_ptr<FileSoundChain> chain, int16_t mode,
                            const int32_t* position);
    bool isLive(audioObject* sound) const { return sound && live_.count(sound); }
    // The pool player of a live sound, null for any other.
    QVSoundPlayer* playerOf(audioPlayer* player) const;

    plat::AudioDevice& device_;
    std::set<audioObject*> live_;
    std::string hogName_;
    bool active_ = true;
};

} // namespace audiolayer
