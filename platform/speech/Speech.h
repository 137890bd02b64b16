#pragma once
// Speech: text read aloud in the background. A synthesizer tells whether it
// has a voice, speaks UTF-8 text asynchronously (a new text stops the one
// being spoken), tells whether it is still speaking and stops.
//
// Forms: espeak-ng, whose sound plays as one stream of an output device of
// platform/audio (in the program the output hub, where it is one client
// among the sounds), and a recording one for headless runs and tests, which
// keeps every text and "speaks" each for a time on a clock. Which one runs
// is chosen at run time by chooseSpeechSynthesizer(). Main thread only.

#include "platform/core/Status.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class AudioDevice;
class Clock;

class SpeechSynthesizer {
  public:
    virtual ~SpeechSynthesizer() = default;
    // 0 when nothing can be spoken.
    virtual int voiceCount() const = 0;
    // Stops what is being spoken and starts the text; kStatusParam for text
    // that is not UTF-8 or holds a NUL.
    virtual Status speak(const std::string& utf8) = 0;
    virtual bool isSpeaking() const = 0;
    virtual void stop() = 0;
};

// Keeps the texts; each takes kMillisPerCharacter per byte of the clock's
// time (at least one step), from its start.
class RecordingSynthesizer final : public SpeechSynthesizer {
  public:
    static constexpr int kMillisPerCharacter = 60;

    explicit RecordingSynthesizer(Clock& clock, int voices = 1) : clock_(clock), voices_(voices) {}
    int voiceCount() const override { return voices_; }
    Status speak(const std::string& utf8) override;
    bool isSpeaking() const override;
    void stop() override;

    const std::vector<std::string>& spoken() const { return spoken_; }
    size_t stopCount() const { return stops_; }

  private:
    Clock& clock_;
    int voices_;
    std::vector<std::string> spoken_;
    int64_t endsAt_ = 0; // microseconds of the clock
    size_t stops_ = 0;
};

// espeak-ng with its English voice, played on the device (which must
// outlive it); none when espeak-ng cannot start or has no voice.
std::unique_ptr<SpeechSynthesizer> makeEspeakSynthesizer(AudioDevice& device);

// The synthesizer for this run: DAUBERY_SPEECH names it ("espeak", "record"
// or "none"); without it the recording one while DAUBERY_TESTING is set and
// espeak-ng otherwise (none without a device). The recording one runs on
// `clock`, which must outlive it.
std::unique_ptr<SpeechSynthesizer> chooseSpeechSynthesizer(AudioDevice* device, Clock& clock);

// Whether text is UTF-8 without NUL bytes.
bool isSpeakableText(const std::string& text);

} // namespace plat
