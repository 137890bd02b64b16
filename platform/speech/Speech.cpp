/*
 * Holds the parts of speech that need no engine: the text check, the recording synthesizer, a
 * blocking wrapper around synthesize(), the AIFF writer and the choice of synthesizer. The
 * recording form keeps no thread or timer; it stores an end time and compares it with its clock.
 */
#include "platform/speech/Speech.h"

#include "platform/audio/AudioFormat.h"
#include "platform/core/Log.h"
#include "platform/core/String.h"
#include "platform/core/runloop/Clock.h"

#include <sndfile.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {

bool isSpeakableText(const std::string& text) {
    // NUL is valid UTF-8, so it needs its own test; a C string would end there.
    if (text.find('\0') != std::string::npos) return false;
    return String::fromBytes(text, Encoding::UTF8).has_value();
}

Status RecordingSynthesizer::synthesize(const std::string& utf8, SpeechDone done) {
    if (!isSpeakableText(utf8)) return kStatusParam;
    // Comes after the check, so refused text leaves the current one speaking, and before endsAt_
    // changes, so an interrupted text is counted.
    stop();
    spoken_.push_back(utf8);
    // 14 bytes give 840 ms and 18522 samples; empty text counts as one byte, 60 ms.
    const int64_t millis = std::max<int64_t>(1, int64_t(utf8.size())) * kMillisPerCharacter;
    endsAt_ = clock_.now().count() + millis * 1000;
    if (done) done(SpeechSamples(size_t(millis * kSpeechRate / 1000), 0));
    return kStatusOK;
}

Status synthesizeNow(SpeechSynthesizer& synthesizer, const std::string& utf8, SpeechSamples& out) {
    struct Wait {
        std::mutex lock;
        std::condition_variable ready;
        bool done = false;
        SpeechSamples samples;
    };
    // Shared with the callback, so the state lives as long as either side needs it.
    auto wait = std::make_shared<Wait>();
    const Status status = synthesizer.synthesize(utf8, [wait](SpeechSamples&& samples) {
        std::lock_guard guard(wait->lock);
        wait->samples = std::move(samples);
        wait->done = true;
        wait->ready.notify_all();
    });
    if (status != kStatusOK) return status;
    // Locked only now, because the recording form calls back inside synthesize() and takes this
    // same lock.
    std::unique_lock guard(wait->lock);
    // A text dropped by a stop (from another thread) hands nothing over.
    while (!wait->done && synthesizer.isSpeaking())
        wait->ready.wait_for(guard, std::chrono::milliseconds(10));
    // A dropped text ends here too, with `out` empty and kStatusOK.
    out = std::move(wait->samples);
    return kStatusOK;
}

Status writeSpeechAiff(const std::filesystem::path& path, const SpeechSamples& samples, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return kAudioIO;
    const sf_count_t written = sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    // Closed before the result is judged, so a short write still releases the file.
    const int closed = sf_close(file);
    return written == sf_count_t(samples.size()) && closed == 0 ? kStatusOK : kAudioIO;
}

bool RecordingSynthesizer::isSpeaking() const {
    return clock_.now().count() < endsAt_;
}

void RecordingSynthesizer::stop() {
    if (isSpeaking()) ++stops_;
    endsAt_ = 0;
}

std::unique_ptr<SpeechSynthesizer> chooseSpeechSynthesizer(Clock& clock) {
    const char* named = std::getenv("DAUBERY_SPEECH");
    const std::string choice = named ? named : "";
    if (choice == "none") return nullptr;
    // DAUBERY_TESTING counts by being present, whatever its value, and only when no form is named.
    if (choice == "record" || (choice.empty() && std::getenv("DAUBERY_TESTING")))
        return std::make_unique<RecordingSynthesizer>(clock);
    if (!choice.empty() && choice != "espeak")
        logf(LogLevel::Warning, "speech: unknown DAUBERY_SPEECH \"%s\", using espeak-ng",
             choice.c_str());
    return makeEspeakSynthesizer();
}

} // namespace plat
