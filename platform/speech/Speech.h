#pragma once
// Speech: text turned into sound. A synthesizer tells whether it has a
// voice and synthesises UTF-8 text in the background into 16-bit mono
// samples at its rate, which it hands over whole (a new text or a stop drops
// the one being made); the caller plays them (the program: as a sound
// object, through the mix and under the master volume) or writes them into
// a sound file.
//
// Forms: espeak-ng, synthesising on a worker thread of its own, and a
// recording one for headless runs and tests, which keeps every text and
// hands over silence of its length at once (and "speaks" it for that time
// on a clock). Which one runs is chosen at run time by
// chooseSpeechSynthesizer(). Main thread only, but for the hand-over.

#include "platform/core/Status.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Clock;

// The rate every synthesizer hands its samples over at.
inline constexpr int kSpeechRate = 22050;
using SpeechSamples = std::vector<int16_t>;
// Takes the samples of a text; espeak-ng's worker thread calls it.
using SpeechDone = std::function<void(SpeechSamples&&)>;

// A voice the synthesizer has. `gender`: 0 neither, 1 male, 2 female.
// `family` marks a family of character voices (the handler gives them its
// character presets); 0 for an ordinary voice.
struct SpeechVoice {
    std::string name;
    int gender = 0;
    uint32_t family = 0;
};

// How a voice is said, on espeak-ng's own scales; -1 keeps the voice's own.
struct SpeechSettings {
    int pitch = -1; // espeakPITCH, 0..100 (50 is the voice's normal)
    int rate = -1;  // espeakRATE, words a minute, 80..450
    int range = -1; // espeakRANGE, 0 (a monotone) ..100
};

class SpeechSynthesizer {
  public:
    virtual ~SpeechSynthesizer() = default;
    // The voices in order; by default one voice for each voiceCount.
    virtual std::vector<SpeechVoice> voices() const {
        return std::vector<SpeechVoice>(size_t(std::max(0, voiceCount())));
    }
    // The index of the voice it starts with.
    virtual int defaultVoice() const { return 0; }
    // Chooses the voice of that index, said with the settings; false for an
    // index it does not have.
    virtual bool setVoice(size_t index, const SpeechSettings& settings) {
        (void)settings;
        return index < voices().size();
    }
    // 0 when nothing can be spoken.
    virtual int voiceCount() const = 0;
    // Drops the text being made and starts on this one; `done` gets its
    // samples (kSpeechRate, mono) unless a newer text or a stop comes
    // first. kStatusParam for text that is not UTF-8 or holds a NUL.
    virtual Status synthesize(const std::string& utf8, SpeechDone done) = 0;
    // Still making the samples of the last text (the recording form: still
    // "speaking" it on its clock).
    virtual bool isSpeaking() const = 0;
    virtual void stop() = 0;
};

// Synthesises the text and waits for its samples.
Status synthesizeNow(SpeechSynthesizer& synthesizer, const std::string& utf8, SpeechSamples& out);
// Writes mono samples at the rate as a 16-bit AIFF file (libsndfile);
// kAudioIO when it cannot be written.
Status writeSpeechAiff(const std::filesystem::path& path, const SpeechSamples& samples, int rate);

// Keeps the texts; each takes kMillisPerCharacter per byte of the clock's
// time (at least one step), from its start, and is handed over as that much
// silence at once.
class RecordingSynthesizer final : public SpeechSynthesizer {
  public:
    static constexpr int kMillisPerCharacter = 60;

    explicit RecordingSynthesizer(Clock& clock, int voices = 1)
        : clock_(clock), voices_(size_t(std::max(0, voices))) {
        for (size_t i = 0; i < voices_.size(); ++i)
            voices_[i].name = "Voice " + std::to_string(i + 1);
    }
    // A voice list of the test's.
    RecordingSynthesizer(Clock& clock, std::vector<SpeechVoice> voices)
        : clock_(clock), voices_(std::move(voices)) {}
    int voiceCount() const override { return int(voices_.size()); }
    std::vector<SpeechVoice> voices() const override { return voices_; }
    bool setVoice(size_t index, const SpeechSettings& settings) override {
        if (index >= voices_.size()) return false;
        chosen_ = int(index);
        settings_ = settings;
        return true;
    }
    // The voice chosen last (-1 none) and its settings.
    int chosenVoice() const { return chosen_; }
    const SpeechSettings& chosenSettings() const { return settings_; }
    Status synthesize(const std::string& utf8, SpeechDone done) override;
    bool isSpeaking() const override;
    void stop() override;

    const std::vector<std::string>& spoken() const { return spoken_; }
    size_t stopCount() const { return stops_; }

  private:
    Clock& clock_;
    std::vector<SpeechVoice> voices_;
    int chosen_ = -1;
    SpeechSettings settings_;
    std::vector<std::string> spoken_;
    int64_t endsAt_ = 0; // microseconds of the clock
    size_t stops_ = 0;
};

// espeak-ng with its English voice; none when espeak-ng cannot start or has
// no voice, or while another one lives.
std::unique_ptr<SpeechSynthesizer> makeEspeakSynthesizer();

// The synthesizer for this run: DAUBERY_SPEECH names it ("espeak", "record"
// or "none"); without it the recording one while DAUBERY_TESTING is set and
// espeak-ng otherwise. The recording one runs on `clock`, which must outlive
// it.
std::unique_ptr<SpeechSynthesizer> chooseSpeechSynthesizer(Clock& clock);

// Whether text is UTF-8 without NUL bytes.
bool isSpeakableText(const std::string& text);

} // namespace plat
