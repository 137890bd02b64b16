#pragma once
// The speech handler: the one program-wide voice that reads texts aloud
// (alerts, help, the page's text), over the speech service of the run
// (espeak-ng, or the recording form in tests and headless runs). The text is
// synthesised into samples, wrapped as a sound container and played by a
// sound object, so speech goes through the mix with the program's sounds and
// follows the master volume. Made on first use; main thread only.
//
// A speech started without waiting tells the end listener (the easel while
// it is the current module) at its end: 5593, and 244 when the notify mode
// was 0, which ends play mode. Stopping a speech, or starting another,
// reports nothing. A speech waited for turns the main run loop until it has
// been said. Where no sound object can be made (the sound layer is not
// running) the service's own time is watched on idle passes instead.

#include "audio/RSpeechHandler.h"
#include "framework/graphics/InterfaceServices.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace plat {
struct SpeechSettings;
class SpeechSynthesizer;
class SteadyClock;
} // namespace plat

namespace Pictorion {

class CListener;
class RSound;

class RAppleSpeechHandler : public RSpeechHandler, public RInputObject {
  public:
    // What the end listener hears at the end of a speech started without
    // waiting.
    static constexpr uint32_t kMsgSpeechEnded = 5593;
    static constexpr uint32_t kMsgStopPlayMode = 244;
    // The family code of character voices ('gala').
    static constexpr uint32_t kCharacterFamily = 0x67616C61;
    static constexpr int kPresetCount = 8;
    // A character preset: pitch (a note number), rate (words a minute) and
    // pitch modulation (0..100), and what espeak-ng is told of them.
    struct Preset {
        int pitch, rate, modulation;
    };
    static const Preset kPresets[kPresetCount];
    static plat::SpeechSettings SettingsOf(const Preset& preset);
    // The listener to tell now (none: nobody); the paint zone installs it.
    using EndListener = std::function<CListener*()>;
    // Answers the one there was.
    static EndListener SetEndListener(EndListener listener);

    // The handler, made on first use over the run's speech service.
    static RAppleSpeechHandler* Get();
    // Whether it has been made, without making it.
    static bool Exists();

    // Over a synthesizer of the caller's (none: it speaks nothing).
    explicit RAppleSpeechHandler(std::unique_ptr<plat::SpeechSynthesizer> synthesizer);
    ~RAppleSpeechHandler() override;

    // The voices installed (0 without a speech service).
    int16_t GetVoiceCount() const override;
    // The index of the voice the speech starts with; 0 without a service.
    int16_t GetDefaultVoiceIndex() const override;
    // Chooses voice `index` (from 0): 1 when there is a speech service,
    // whether or not the voice changed (an index past the voices changes
    // nothing), else 0. A character voice (of the family kCharacterFamily)
    // is said with a preset: a male one with preset 7, a female one with 6,
    // another one numbered below 8 with its own number's preset; any other
    // voice as it is.
    int16_t SetVoice(int16_t index) override;
    // Stops speaking and forgets what it was saying, and its voice.
    void ReleaseChannel() override;
    void StopSpeaking() override;
    // The name the text panel still calls.
    void Stop() { StopSpeaking(); }
    // Before it is deleted: stops speaking and reports nothing more.
    virtual void ShutDown();
    // Synthesising, or playing what was synthesised.
    int16_t IsSpeaking() const override;
    // Speaks `length` bytes of text, UTF-8 with `utf8` (else Mac OS Roman),
    // the child's pronunciations applied unless `keepWords`. With `noWait`
    // it returns at once and its end is reported (above); without it the
    // main run loop turns until the speech is over. With an output file the
    // speech is written there as an AIFF file instead of being played. 0, or
    // the speech service's code; -50 for no text; nothing is said for a
    // length of 0.
    int32_t Speak(const char* text, int32_t length, int16_t noWait, int16_t keepWords,
                  int16_t notifyMode, int16_t utf8, const char* outputFile) override;
    // The notify mode of the speech (non-zero: its end leaves play mode on).
    bool KeepPlaying() const { return notifyMode_ != 0; }
    // The end of the speech then ends play mode.
    void ClearKeepPlaying() { notifyMode_ = 0; }
    // Whether the end of a speech is awaited.
    bool IsWatching() const { return awaiting_ || watching_; }
    // The idle pass: a watched speech that ended is reported.
    void Idle(uint32_t now) override;

    plat::SpeechSynthesizer* Synthesizer() const { return synthesizer_.get(); }
    // The sound object the speech plays through (none before the first).
    RSound* Sound() const { return sound_.get(); }

    // The samples of a speech synthesised on the service's thread, posted
    // to the main thread and delivered there.
    struct Arrival;
    static void deliver(const std::shared_ptr<Arrival>& arrival);

  private:
    class SpeechSound;
    friend RAppleSpeechHandler* MakeSpeechHandler();

    void watch(bool on);
    void reportEnd();
    void readVoices();
    // Samples of the speech `generation` (stale ones are dropped): played,
    // or watched on the service's time when no sound plays them.
    void samplesArrived(uint64_t generation, std::vector<int16_t>&& samples);
    // Plays the samples through the sound object; false when it cannot.
    bool play(const std::vector<int16_t>& samples);
    // The sound object's end.
    void soundEnded();

    bool watching_ = false;  // the service's time, on idle passes
    bool awaiting_ = false;  // the end of a speech started without waiting
    bool synthesising_ = false;
    // Samples posted from the service's thread and not yet delivered.
    std::atomic<int> inFlight_{0};
    uint64_t generation_ = 0; // raised by each speech and stop
    std::thread::id mainThread_;
    // Samples handed over inside the service's synthesize call.
    std::vector<std::vector<int16_t>> inline_;
    bool inSynthesize_ = false;
    std::shared_ptr<RAppleSpeechHandler*> self_; // what posted arrivals find
    std::unique_ptr<RSound> sound_;
    std::unique_ptr<RSound> retired_; // the sound of the speech before
    std::unique_ptr<plat::SteadyClock> clock_; // the recording form's, when it is made here
    std::unique_ptr<plat::SpeechSynthesizer> synthesizer_;
};

// Replaces the handler (tests); the one there goes.
void SetSpeechHandler(std::unique_ptr<RAppleSpeechHandler> handler);
// When the handler exists, it stops speaking (a new user's workspace).
void StopSpeech();
// When the handler exists, it is shut down and deleted; the next Get makes
// one again. At shutdown, and last of the exit functions.
void DestroySpeechHandler();

} // namespace Pictorion
