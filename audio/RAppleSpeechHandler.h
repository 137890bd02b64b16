#pragma once
// The speech handler: the voices text is read aloud with. This least form
// knows no voices and speaks nothing; the speech layer grows it. One
// program-wide object, made on first use.

#include <cstdint>

namespace Pictorion {

class RAppleSpeechHandler {
  public:
    // The handler, made on first use; main thread only.
    static RAppleSpeechHandler* Get();
    // Whether it has been made, without making it.
    static bool Exists();

    virtual ~RAppleSpeechHandler() = default;
    virtual int16_t CountVoices() const { return 0; }
    virtual void Reset() {}
    virtual void Stop() {}
    virtual bool IsSpeaking() const { return false; }
};

// Deletes the handler when it exists.
void ReleaseSpeechHandler();

} // namespace Pictorion
