#pragma once
// The speech handler: the one program-wide voice that reads texts aloud
// (alerts, help), over the speech service of the run (espeak-ng through the
// sound layer's output device, or the recording form in tests and headless
// runs). Made on first use; main thread only.

#include <cstdint>
#include <memory>

namespace plat {
class SpeechSynthesizer;
class SteadyClock;
} // namespace plat

namespace Pictorion {

class RAppleSpeechHandler {
  public:
    // The handler, made on first use over the run's speech service.
    static RAppleSpeechHandler* Get();
    // Whether it has been made, without making it.
    static bool Exists();

    // Over a synthesizer of the caller's (none: it speaks nothing).
    explicit RAppleSpeechHandler(std::unique_ptr<plat::SpeechSynthesizer> synthesizer);
    virtual ~RAppleSpeechHandler();
    RAppleSpeechHandler(const RAppleSpeechHandler&) = delete;
    RAppleSpeechHandler& operator=(const RAppleSpeechHandler&) = delete;

    virtual int16_t CountVoices() const;
    // Stops speaking and forgets what it was saying.
    virtual void Reset();
    virtual void Stop();
    virtual int16_t IsSpeaking() const;
    // Speaks `length` bytes of text in the system's encoding (UTF-8), in the
    // background; the flags (callers pass 1, 0, 1, 0) and the output file
    // (callers pass none) are not used. 0, or the speech service's code; -50
    // for no text.
    virtual int32_t Speak(const char* text, int32_t length, int16_t, int16_t, int16_t, int16_t,
                          const char* outputFile);

    plat::SpeechSynthesizer* Synthesizer() const { return synthesizer_.get(); }

  private:
    std::unique_ptr<plat::SteadyClock> clock_; // the recording form's, when it is made here
    std::unique_ptr<plat::SpeechSynthesizer> synthesizer_;
    friend RAppleSpeechHandler* MakeSpeechHandler();
};

// Replaces the handler (tests); the one there goes.
void SetSpeechHandler(std::unique_ptr<RAppleSpeechHandler> handler);
// Deletes the handler when it exists; the next Get makes one again.
void ReleaseSpeechHandler();

} // namespace Pictorion
