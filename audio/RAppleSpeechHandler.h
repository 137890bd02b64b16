#pragma once
// The speech handler: the one program-wide voice that reads texts aloud
// (alerts, help), over the speech service of the run (espeak-ng through the
// sound layer's output hub, or the recording form in tests and headless
// runs). Made on first use; main thread only.
//
// A speech started without waiting is watched on the main window's idle
// passes; at its end the end listener (the easel while it is the current
// module) hears 5593 and, unless the keep-playing flag was given, 244, which
// ends play mode. Stopping a speech, or starting another, reports nothing.

#include "framework/graphics/InterfaceServices.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {
class SpeechSynthesizer;
class SteadyClock;
} // namespace plat

namespace Pictorion {

class CListener;

class RAppleSpeechHandler : public RInputObject {
  public:
    // What the end listener hears at the end of a speech started without
    // waiting.
    static constexpr uint32_t kMsgSpeechEnded = 5593;
    static constexpr uint32_t kMsgStopPlayMode = 244;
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
    RAppleSpeechHandler(const RAppleSpeechHandler&) = delete;
    RAppleSpeechHandler& operator=(const RAppleSpeechHandler&) = delete;

    virtual int16_t CountVoices() const;
    // Stops speaking and forgets what it was saying.
    virtual void Reset();
    virtual void Stop();
    // Before it is deleted: stops speaking and reports nothing more.
    virtual void ShutDown();
    virtual int16_t IsSpeaking() const;
    // Speaks `length` bytes of text in the system's encoding (UTF-8), in the
    // background. With `noWait` its end is reported (above), and the
    // keep-playing flag is kept for then; the two options and the output
    // file (callers pass none) are not used. 0, or the speech service's
    // code; -50 for no text. Nothing is said for a length of 0.
    virtual int32_t Speak(const char* text, int32_t length, int16_t noWait, int16_t option,
                          int16_t keepPlaying, int16_t option2, const char* outputFile);
    bool KeepPlaying() const { return keepPlaying_; }
    // The end of the speech then ends play mode.
    void ClearKeepPlaying() { keepPlaying_ = false; }
    // Whether the end of a speech is awaited.
    bool IsWatching() const { return watching_; }
    // The idle pass: a watched speech that ended is reported.
    void Idle(uint32_t now) override;

    plat::SpeechSynthesizer* Synthesizer() const { return synthesizer_.get(); }

  private:
    void watch(bool on);
    void reportEnd();

    bool keepPlaying_ = false;
    bool watching_ = false;
    std::unique_ptr<plat::SteadyClock> clock_; // the recording form's, when it is made here
    std::unique_ptr<plat::SpeechSynthesizer> synthesizer_;
    friend RAppleSpeechHandler* MakeSpeechHandler();
};

// Replaces the handler (tests); the one there goes.
void SetSpeechHandler(std::unique_ptr<RAppleSpeechHandler> handler);
// When the handler exists, it stops speaking (a new user's workspace).
void StopSpeech();
// When the handler exists, it is shut down and deleted; the next Get makes
// one again. At shutdown, and last of the exit functions.
void DestroySpeechHandler();

} // namespace Pictorion
