#pragma once
// A sound file played through the units every player begins with: the file
// input reads it by path, the buffer unit reads it ahead on the pull
// thread, and the time manager keeps its play time and its end. The sound
// objects made from files (the skinned button's click) play this way: the
// output hub's stream pulls the time manager.

#include "audio/engine/AUInputUnits.h"
#include "audio/engine/BufferUnit.h"
#include "audio/engine/TimeManagerUnit.h"

#include <memory>
#include <string>
#include <vector>

namespace audiolayer {

class FileSoundChain {
  public:
    // The engine's rate and channels.
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    // Null when the file cannot be read.
    static std::unique_ptr<FileSoundChain> open(const std::string& path);
    ~FileSoundChain();

    // The sound's length in frames of kRate.
    double frames() const { return mFrames; }
    // Plays from `frame` next; from the owner's thread.
    void moveTo(double frame);
    // The play position.
    double position() const;
    // Up to `frames` interleaved float frames at `gain` into `out`; fewer
    // once the end is reached. On the device's thread.
    size_t render(float* out, size_t frames, float gain);

  private:
    FileSoundChain() = default;

    FileInputUnit mInput;
    BufferUnit mBuffer;
    TimeManagerUnit mTime;
    double mFrames = 0;
    std::vector<float> mLeft, mRight; // one slice, device thread only
};

} // namespace audiolayer
