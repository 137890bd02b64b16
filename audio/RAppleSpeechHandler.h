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
#include <vector>

namespace plat {
struct SpeechSettings;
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
    RAppleSpeechHandler(const RAppleSpeechHandler&) = delete;
    RAppleSpeechHandler& operator=(const RAppleSpeechHandler&) = delete;

    // The voices installed (0 without a speech service), their names in
    // voice order, and the one SetVoice chose (-1 none).
    virtual int16_t GetVoiceCount() const;
    const std::vector<std::string>& GetVoiceNames() const { return voiceNames_; }
    int16_t GetCurrentVoice() const { return currentVoice_; }
    // The index of the voice the speech starts with; 0 without a service.
    virtual int16_t GetDefaultVoiceIndex() const;
    // Chooses voice `index` (from 0): 1 when there is a speech service,
    // whether or not the voice changed (an index past the voices changes
    // nothing), else 0. A character voice (of the family kCharacterFamily)
    // is said with a preset: a male one with preset 7, a female one with 6,
    // another one numbered below 8 with its own number's preset; any other
    // voice as it is.
    virtual int16_t SetVoice(int16_t index);
    // Stops speaking and forgets what it was saying, and its voice.
    virtual void ReleaseChannel();
    virtual void StopSpeaking();
    // The name the text panel still calls.
    void Stop() { StopSpeaking(); }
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
    // Kept for callers: each text reads the user's dictionary afresh.
    void ReloadDictionary();

  private:
    // PrepareText without the last step: in the text's own encoding.
    std::string prepareWords(const std::string& text, bool keepWords, bool utf8);
    void watch(bool on);
    void reportEnd();

    void readVoices();

    bool keepPlaying_ = false;
    bool watching_ = false;
    int16_t currentVoice_ = -1;
    std::vector<std::string> voiceNames_;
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
