#include "audio/RAppleSpeechHandler.h"
#include "audio/audioLayer.h"

#include "platform/core/runloop/Clock.h"
#include "platform/speech/Speech.h"

#include <string>

namespace Pictorion {

namespace {
std::unique_ptr<RAppleSpeechHandler> theHandler;
}

RAppleSpeechHandler* MakeSpeechHandler() {
    auto clock = std::make_unique<plat::SteadyClock>();
    auto handler = std::make_unique<RAppleSpeechHandler>(
        plat::chooseSpeechSynthesizer(audioLayerDevice(), *clock));
    handler->clock_ = std::move(clock);
    theHandler = std::move(handler);
    return theHandler.get();
}

RAppleSpeechHandler* RAppleSpeechHandler::Get() {
    return theHandler ? theHandler.get() : MakeSpeechHandler();
}

bool RAppleSpeechHandler::Exists() {
    return theHandler != nullptr;
}

RAppleSpeechHandler::RAppleSpeechHandler(std::unique_ptr<plat::SpeechSynthesizer> synthesizer)
    : synthesizer_(std::move(synthesizer)) {}

RAppleSpeechHandler::~RAppleSpeechHandler() {
    // The synthesizer may speak on the recording clock: it goes first.
    synthesizer_.reset();
}

int16_t RAppleSpeechHandler::CountVoices() const {
    return synthesizer_ ? int16_t(std::min(synthesizer_->voiceCount(), 0x7FFF)) : 0;
}

void RAppleSpeechHandler::Reset() {
    Stop();
}

void RAppleSpeechHandler::Stop() {
    if (synthesizer_) synthesizer_->stop();
}

int16_t RAppleSpeechHandler::IsSpeaking() const {
    return synthesizer_ && synthesizer_->isSpeaking() ? 1 : 0;
}

int32_t RAppleSpeechHandler::Speak(const char* text, int32_t length, int16_t, int16_t, int16_t,
                                   int16_t, const char*) {
    if (!text || length < 0) return -50;
    if (!synthesizer_) return 0;
    return synthesizer_->speak(std::string(text, size_t(length)));
}

void SetSpeechHandler(std::unique_ptr<RAppleSpeechHandler> handler) {
    if (theHandler) theHandler->Stop();
    theHandler = std::move(handler);
}

void ReleaseSpeechHandler() {
    SetSpeechHandler(nullptr);
}

} // namespace Pictorion
