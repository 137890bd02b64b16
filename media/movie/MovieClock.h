#pragma once
// The clock of a playing movie: its sound's play position when the movie
// has sound (a player borrowed from the sound pool plays it), else the
// program's milliseconds. Past the end of a shorter sound the milliseconds
// carry on from where it ended.

#include <cstdint>
#include <memory>
#include <vector>

namespace audiolayer {
class FileSoundChain;
}

namespace Pictorion {

class RMovieClock {
  public:
    // A sound container of the movie's sound; without one (empty) the
    // clock is the program's milliseconds only.
    explicit RMovieClock(const std::vector<uint8_t>* soundContainer);
    ~RMovieClock();
    RMovieClock(const RMovieClock&) = delete;
    RMovieClock& operator=(const RMovieClock&) = delete;

    // Plays from the time (the sound too).
    void Start(int64_t fromMs);
    // Stops; the time stays where it got to.
    void Stop();
    int64_t NowMs() const;
    bool Running() const { return running_; }
    bool HasSound() const { return sound_ != nullptr; }

    // The milliseconds of the program (tests set a source of their own).
    using MillisecondsSource = uint32_t (*)();
    static MillisecondsSource SetMillisecondsSource(MillisecondsSource source);

  private:
    int64_t SoundMs() const;
    std::unique_ptr<audiolayer::FileSoundChain> sound_;
    bool running_ = false;
    int64_t startMs_ = 0;    // the movie time at Start
    uint32_t startedAt_ = 0; // the milliseconds at Start
    int64_t stoppedMs_ = 0;
};


} // namespace Pictorion
