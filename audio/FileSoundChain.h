#pragma once
// A sound file played by a player borrowed from the plain pool: the file
// input reads it by path, the buffer unit reads it ahead on the pull
// thread, the time manager keeps its play time and end, and the pool's root
// mixes it with every other sound on one bus of its mixer. A movie's sound
// track plays this way; a container is read by its reader through a
// QVSource. The sound objects (audioGraphObj) set their players up as it
// does.

#include "audio/engine/AUGraphWrapper.h"
#include "audio/engine/AUPlayer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QVSoundPlayer;
struct AUPropertyData;
struct waveObj;

namespace audiolayer {

class FileSoundChain final : private AUGraphDelegate, private AUTimeDelegate {
  public:
    // The engine's rate and channels.
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Null when the file cannot be read or no player can be had. `kind` is
    // the player asked for (0 plain, else spatial in that mode).
    static std::unique_ptr<FileSoundChain> open(const std::string& path, int32_t kind = 0);
    // The same over a sound container in memory (kept by the chain); null
    // when it is none.
    static std::unique_ptr<FileSoundChain> openContainer(std::vector<uint8_t> container,
                                                         int32_t kind = 0);
    // Stops the sound and gives the player back to its pool.
    ~FileSoundChain() override;

    // The sound's length in frames of kRate.
    double frames() const { return mFrames; }
    // Plays from `frame` next; while stopped.
    void moveTo(double frame);
    // The play position.
    double position() const;
    void setVolume(float gain);
    // Repeats [start, end) (frames of kRate) endlessly while the loop is
    // armed; armed at once.
    void setLoop(double start, double end);
    // Disarmed, the sound plays through the loop's end on to its end.
    void armLoop(bool armed);
    bool loopArmed() const;
    // Plays from the position (fading in); `ended` is called on the render
    // thread once the sound has played to its end. False when it fails.
    bool play(std::function<void()> ended);
    // Stops (fading out); the position stays where it got to.
    void stop();
    // Between play and the sound's end or stop.
    bool playing() const;
    QVSoundPlayer* player() const { return mPlayer; }
    // A borrowed player, its input set, made ready to play: its graph open
    // and initialised, no loop, the start read ahead. Throws the engine's
    // exceptions, 10704 when the input has no sound.
    static void PreparePlayer(QVSoundPlayer& player);

  private:
    explicit FileSoundChain(QVSoundPlayer* player) : mPlayer(player) {}
    static std::unique_ptr<FileSoundChain> openWith(const AUPropertyData& input,
                                                    std::vector<uint8_t> container, int32_t kind);
    void GraphDidStart(AUGraphWrapperBase*) override {}
    void GraphDidStop(AUGraphWrapperBase*, bool stoppedOnRequest) override;
    // Every rendered slice: the player's step in space (a glide, or
    // following the pointer).
    void TimeNotification(AUPlayerBase* player, const AudioTimeStamp& timeStamp,
                          const AudioTimeStamp& renderTimeStamp, uint32_t frames,
                          uint32_t flags) override;
    uint32_t WantedTimeNotifications() override { return 1; }

    QVSoundPlayer* mPlayer;
    double mFrames = 0;
    std::vector<uint8_t> mContainer; // read by the reader
    waveObj* mReader = nullptr;       // the input's source reads it
    std::mutex mEndedLock;
    std::function<void()> mEnded;
};

} // namespace audiolayer
