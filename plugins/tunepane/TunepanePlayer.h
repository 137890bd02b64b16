#pragma once
// The song preview: one song read piece by piece from its file and played
// as a client of the program's output hub, over a range of the song (the
// start and stop as fractions of its length) with a fade-in at the start
// and a fade-out at the end of the range (fractions of the range), once or
// again and again. A 0.1-second main-loop timer tells the window the time
// and notices the end. The render thread reads the range and the fades
// from atomics; the file is read by the render thread only while the
// stream plays, and by the main thread only while it does not.

#include "frameworks/albumport/XFileUtilities.h"

#include "platform/audio/AudioDevice.h"

#include <atomic>
#include <memory>
#include <string>

class AULimitedDataProvider;
namespace plat {
class RunLoopTimer;
}

class iTunesSoundPlayer {
  public:
    static constexpr const char* SoundDidStart = "iTunesSoundPlayer::SoundDidStart";
    static constexpr const char* SoundDidStop = "iTunesSoundPlayer::SoundDidStop";
    static constexpr const char* kTimeDidChange = "iTunesSoundPlayer::kTimeDidChange";
    static constexpr const char* RangeDidChange = "iTunesSoundPlayer::RangeDidChange";

    // Plays on `device` (none: the program's default output, the hub).
    explicit iTunesSoundPlayer(plat::AudioDevice* device = nullptr);
    ~iTunesSoundPlayer();
    iTunesSoundPlayer(const iTunesSoundPlayer&) = delete;
    iTunesSoundPlayer& operator=(const iTunesSoundPlayer&) = delete;

    // An existing file that is not a folder.
    static bool CanPlayURL(const CFURLRef& url);
    // Another song stops the preview and opens that one (none when it does
    // not decode); the same path keeps everything.
    void SetURL(const CFURLRef& url);
    bool IsLoaded() const { return mProvider != nullptr; }
    // Seconds of the loaded song; 0 without one.
    double GetDuration() const;
    // Seconds into the song where the preview is.
    double GetCurrentTime() const;

    // The start at least 0 and at most the stop, the stop at most 1 and at
    // least the start; the fades (fractions of the range) kept unclamped.
    // A change while playing reshapes the sound; one that leaves the
    // playing point outside the range starts again from the range's start.
    void SetStartPercent(double fraction);
    void SetStopPercent(double fraction);
    void SetFadeInStopPercent(double fraction);
    void SetFadeOutStartPercent(double fraction);
    void SetLooped(bool looped);
    double GetStartPercent() const { return mStart; }
    double GetStopPercent() const { return mStop; }
    double GetFadeInStopPercent() const { return mFadeIn; }
    double GetFadeOutStartPercent() const { return mFadeOut; }

    // From the range's start; posts SoundDidStart.
    void Play();
    // Posts SoundDidStop when it played.
    void Stop();
    bool IsPlaying() const { return mPlaying; }
    bool IsPaused() const { return mPaused; }
    // While the program is in the background: holds the place, no notices.
    void Pause();
    void Resume();

    // The timer's work (also for tests on a manual clock): the time, and
    // the end of the range (a loop tells stop then start).
    void TimerTick();

    struct Shared;

  private:
    void ApplyRange(bool restartWhenOutside);
    void Post(const char* name);

    plat::AudioDevice* mDevice;
    std::string mPath;
    std::unique_ptr<AULimitedDataProvider, void (*)(AULimitedDataProvider*)> mProvider;
    std::shared_ptr<Shared> mShared;
    std::unique_ptr<plat::AudioStream> mStream;
    std::shared_ptr<plat::RunLoopTimer> mTimer;
    double mStart = 0.0, mStop = 1.0, mFadeIn = 0.0, mFadeOut = 1.0;
    bool mPlaying = false;
    bool mPaused = false;
    uint64_t mLoopsSeen = 0;
};
