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
#include <string>

namespace plat {
class SpeechSynthesizer;
class SteadyClock;
} // namespace plat

namespace Pictorion {

class CListener;
class RUserDict;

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
    // Speaks `length` bytes of text, UTF-8 with `utf8` (else Mac OS Roman),
    // in the background, the child's pronunciations applied unless
    // `keepWords`. With `noWait` its end is reported (above), and the
    // keep-playing flag is kept for then; the output file (callers pass
    // none) is not used. 0, or the speech service's code; -50 for no text.
    // Nothing is said for a length of 0.
    virtual int32_t Speak(const char* text, int32_t length, int16_t noWait, int16_t keepWords,
                          int16_t keepPlaying, int16_t utf8, const char* outputFile);
    bool KeepPlaying() const { return keepPlaying_; }
    // The end of the speech then ends play mode.
    void ClearKeepPlaying() { keepPlaying_ = false; }
    // Whether the end of a speech is awaited.
    bool IsWatching() const { return watching_; }
    // The idle pass: a watched speech that ended is reported.
    void Idle(uint32_t now) override;

    plat::SpeechSynthesizer* Synthesizer() const { return synthesizer_.get(); }

    // The text to say: every word (between " .,:;\t\n\r?", which stay as
    // they are) that the child's dictionary knows is replaced by its
    // pronunciation, unless `keepWords`. A text without a word is " ". The
    // text is UTF-8 with `utf8`, else Mac OS Roman; so is the answer, except
    // that a UTF-8 answer whose Mac OS Roman form is 1 to 255 bytes comes
    // back in that form (`*roman` says which).
    std::string PrepareText(const char* text, bool keepWords, bool utf8, bool* roman = nullptr);
    // The dictionary read again (a new user, a word the child added).
    void ReloadDictionary();

  private:
    // PrepareText without the last step: in the text's own encoding.
    std::string prepareWords(const std::string& text, bool keepWords, bool utf8);
    void watch(bool on);
    void reportEnd();

    bool keepPlaying_ = false;
    bool watching_ = false;
    std::unique_ptr<plat::SteadyClock> clock_; // the recording form's, when it is made here
    std::unique_ptr<plat::SpeechSynthesizer> synthesizer_;
    std::unique_ptr<RUserDict> dictionary_;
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
