#include "platform/speech/Speech.h"

#include "platform/core/Log.h"
#include "platform/core/String.h"
#include "platform/core/runloop/Clock.h"

#include <cstdlib>
#include <cstring>

namespace plat {

bool isSpeakableText(const std::string& text) {
    if (text.find('\0') != std::string::npos) return false;
    return String::fromBytes(text, Encoding::UTF8).has_value();
}

Status RecordingSynthesizer::speak(const std::string& utf8) {
    if (!isSpeakableText(utf8)) return kStatusParam;
    stop();
    spoken_.push_back(utf8);
    const int64_t length = std::max<int64_t>(1, int64_t(utf8.size())) * kMillisPerCharacter * 1000;
    endsAt_ = clock_.now().count() + length;
    return kStatusOK;
}

bool RecordingSynthesizer::isSpeaking() const {
    return clock_.now().count() < endsAt_;
}

void RecordingSynthesizer::stop() {
    if (isSpeaking()) ++stops_;
    endsAt_ = 0;
}

std::unique_ptr<SpeechSynthesizer> chooseSpeechSynthesizer(AudioDevice* device, Clock& clock) {
    const char* named = std::getenv("DAUBERY_SPEECH");
    const std::string choice = named ? named : "";
    if (choice == "none") return nullptr;
    if (choice == "record" || (choice.empty() && std::getenv("DAUBERY_TESTING")))
        return std::make_unique<RecordingSynthesizer>(clock);
    if (!choice.empty() && choice != "espeak")
        logf(LogLevel::Warning, "speech: unknown DAUBERY_SPEECH \"%s\", using espeak-ng",
             choice.c_str());
    if (!device) return nullptr;
    return makeEspeakSynthesizer(*device);
}

} // namespace plat
