#pragma once
// The speech interface: the parts of reading aloud that do not depend on
// the speech service (the voice list, whether the last speech is done, the
// child's pronunciations applied to a text). RAppleSpeechHandler speaks
// over the run's speech service. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Pictorion {

class RSpeechHandler {
  public:
    RSpeechHandler() = default;
    virtual ~RSpeechHandler() = default;
    RSpeechHandler(const RSpeechHandler&) = delete;
    RSpeechHandler& operator=(const RSpeechHandler&) = delete;

    // Speaks `length` bytes of text (UTF-8 with `utf8`, else Mac OS Roman),
    // without waiting with `noWait`, the child's pronunciations applied
    // unless `keepWords`, into the AIFF file at `outputFile` when there is
    // one; `notifyMode` 0 makes its end also end play mode.
    virtual int32_t Speak(const char* text, int32_t length, int16_t noWait, int16_t keepWords,
                          int16_t notifyMode, int16_t utf8, const char* outputFile) = 0;
    virtual int16_t IsSpeaking() const = 0;
    virtual void StopSpeaking() = 0;
    // Stops speaking and forgets the voice and the voice list.
    virtual void ReleaseChannel() = 0;
    // Each text reads the user's dictionary afresh, so there is nothing
    // kept to reload.
    virtual void ReloadDictionary() {}
    virtual int16_t SetVoice(int16_t index) = 0;

    int16_t GetCurrentVoice() const { return currentVoice_; }
    const std::vector<std::string>& GetVoiceNames() const { return voiceNames_; }
    virtual int16_t GetVoiceCount() const { return voiceCount_; }
    virtual int16_t GetDefaultVoiceIndex() const { return int16_t(voiceCount_ - 1); }
    // 1 until a Speak, and again once the speech has ended.
    int16_t SpeechDone() const { return speechDone_; }
    int16_t NotifyMode() const { return notifyMode_; }

    // The text to say: every word (between " .,:;\t\n\r?", which stay as
    // they are) that the child's dictionary knows is replaced by its
    // pronunciation, unless `keepWords`. A text without a word is " ". The
    // text is UTF-8 with `utf8`, else Mac OS Roman; so is the answer, except
    // that a UTF-8 answer whose Mac OS Roman form is 1 to 255 bytes comes
    // back in that form (`*roman` says which).
    std::string PrepareText(const char* text, bool keepWords, bool utf8, bool* roman = nullptr);

  protected:
    // PrepareText without the last step: in the text's own encoding.
    std::string prepareWords(const std::string& text, bool keepWords, bool utf8);

    int16_t speechDone_ = 1;
    int16_t notifyMode_ = 1;
    int16_t voiceCount_ = 0;
    int16_t currentVoice_ = -1;
    std::vector<std::string> voiceNames_;
};

// Mac OS Roman of UTF-8 text (a character the encoding lacks as a space),
// and the UTF-8 of Mac OS Roman text.
std::string SpeechRomanOf(const std::string& utf8);
std::string SpeechUtf8OfRoman(const std::string& roman);

} // namespace Pictorion
