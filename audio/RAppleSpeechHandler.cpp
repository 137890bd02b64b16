#include "audio/RAppleSpeechHandler.h"
#include "audio/audioLayer.h"

#include "framework/events/CListener.h"
#include "framework/events/ExitFunctions.h"

#include "platform/core/runloop/Clock.h"
#include "platform/speech/Speech.h"

#include <string>
#include <utility>

namespace Pictorion {

namespace {
std::unique_ptr<RAppleSpeechHandler> theHandler;
RAppleSpeechHandler::EndListener theEndListener;
// A handler that exists is deleted with the program's singletons.
void keep(std::unique_ptr<RAppleSpeechHandler> handler) {
    theHandler = std::move(handler);
    if (theHandler) SetExitSingletonDeleter(ExitSingleton::SpeechHandler, DestroySpeechHandler);
}

} // namespace

RAppleSpeechHandler::EndListener RAppleSpeechHandler::SetEndListener(EndListener listener) {
    std::swap(theEndListener, listener);
    return listener;
}

RAppleSpeechHandler* MakeSpeechHandler() {
    auto clock = std::make_unique<plat::SteadyClock>();
    auto handler = std::make_unique<RAppleSpeechHandler>(
        plat::chooseSpeechSynthesizer(audioLayerDevice(), *clock));
    handler->clock_ = std::move(clock);
    keep(std::move(handler));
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
    watch(false);
    // The synthesizer may speak on the recording clock: it goes first.
    synthesizer_.reset();
}

void RAppleSpeechHandler::watch(bool on) {
    if (on == watching_) return;
    watching_ = on;
    if (on)
        Register(kInputIdle);
    else
        Unregister();
}

void RAppleSpeechHandler::Idle(uint32_t) {
    if (!watching_ || IsSpeaking()) return;
    watch(false);
    reportEnd();
}

// The listener may stop play mode, which stops speech again: the watch is
// over before it is told.
void RAppleSpeechHandler::reportEnd() {
    CListener* listener = theEndListener ? theEndListener() : nullptr;
    if (!listener) return;
    const bool keepPlaying = keepPlaying_;
    RMessage ended(kMsgSpeechEnded, nullptr, 0);
    listener->ListenToMessage(ended, 0);
    if (keepPlaying) return;
    RMessage stop(kMsgStopPlayMode, nullptr, 0);
    listener->ListenToMessage(stop, 0);
}

int16_t RAppleSpeechHandler::CountVoices() const {
    return synthesizer_ ? int16_t(std::min(synthesizer_->voiceCount(), 0x7FFF)) : 0;
}

void RAppleSpeechHandler::Reset() {
    Stop();
}

void RAppleSpeechHandler::Stop() {
    watch(false);
    if (synthesizer_) synthesizer_->stop();
}

void RAppleSpeechHandler::ShutDown() {
    Stop();
    keepPlaying_ = false;
}

int16_t RAppleSpeechHandler::IsSpeaking() const {
    return synthesizer_ && synthesizer_->isSpeaking() ? 1 : 0;
}

int32_t RAppleSpeechHandler::Speak(const char* text, int32_t length, int16_t noWait, int16_t,
                                   int16_t keepPlaying, int16_t, const char*) {
    if (!text || length < 0) return -50;
    if (!synthesizer_ || length == 0) return 0;
    // A new speech replaces the one watched, whose end is not reported.
    watch(false);
    keepPlaying_ = keepPlaying != 0;
    const int32_t status = synthesizer_->speak(std::string(text, size_t(length)));
    if (status == 0 && noWait && synthesizer_->isSpeaking()) watch(true);
    return status;
}

void SetSpeechHandler(std::unique_ptr<RAppleSpeechHandler> handler) {
    if (theHandler) theHandler->ShutDown();
    keep(std::move(handler));
}

void StopSpeech() {
    if (theHandler) theHandler->Stop();
}

void DestroySpeechHandler() {
    if (!theHandler) return;
    theHandler->ShutDown();
    theHandler.reset();
}

} // namespace Pictorion
