#pragma once
// A sound file played by a player borrowed from the plain pool: the file
// input reads it by path, the buffer unit reads it ahead on the pull
// thread, the time manager keeps its play time and end, and the pool's root
// mixes it with every other sound on one bus of its mixer. The sound
// objects made from files (the skinned button's click) and from sound
// containers (the easel's and the tools' sounds) play this way; a
// container is read by its decoder through a source of the file input.

#include "audio/engine/AUGraphWrapper.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QVSoundPlayer;
struct AUPropertyData;

namespace audiolayer {

class FileSoundChain final : private AUGraphDelegate {
  public:
    // The engine's rate and channels.
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Null when the file cannot be read or no player can be had.
    static std::unique_ptr<FileSoundChain> open(const std::string& path);
    // The same over a sound container in memory (kept by the chain); null
    // when it is none.
    static std::unique_ptr<FileSoundChain> openContainer(std::vector<uint8_t> container);
    // Stops the sound and gives the player back to its pool.
    ~FileSoundChain() override;

    // The sound's length in frames of kRate.
    double frames() const { return mFrames; }
    // Plays from `frame` next; while stopped.
    void moveTo(double frame);
    // The play position.
    double position() const;
    void setVolume(float gain);
    // Plays from the position (fading in); `ended` is called on the render
    // thread once the sound has played to its end. False when it fails.
    bool play(std::function<void()> ended);
    // Stops (fading out); the position stays where it got to.
    void stop();
    // Between play and the sound's end or stop.
    bool playing() const;
    QVSoundPlayer* player() const { return mPlayer; }

  private:
    explicit FileSoundChain(QVSoundPlayer* player) : mPlayer(player) {}
    static std::unique_ptr<FileSoundChain> openWith(const AUPropertyData& input,
                                                    std::vector<uint8_t> container);
    void GraphDidStart(AUGraphWrapperBase*) override {}
    void GraphDidStop(AUGraphWrapperBase*, bool stoppedOnRequest) override;

    QVSoundPlayer* mPlayer;
    double mFrames = 0;
    std::vector<uint8_t> mContainer; // read by the input's source
    std::mutex mEndedLock;
    std::function<void()> mEnded;
};

} // namespace audiolayer
