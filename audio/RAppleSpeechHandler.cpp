#include "audio/RAppleSpeechHandler.h"
#include "audio/RSound.h"
#include "audio/SoundContainer.h"

#include "framework/events/CListener.h"
#include "framework/events/ExitFunctions.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkMessageQueue.h"

#include "platform/core/runloop/Clock.h"
#include "platform/core/runloop/RunLoop.h"
#include "platform/speech/Speech.h"

#include <algorithm>
#include <chrono>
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

constexpr uint32_t kSamplesArrived = fourCC("spSm");

// Lives as long as the process, so the service's thread can always post to it.
class ArrivalListener final : public CListener {
  public:
    void ListenToMessage(RMessage& message, int) override;
};

ArrivalListener& arrivalListener() {
    static ArrivalListener* listener = new ArrivalListener();
    return *listener;
}

} // namespace

// The samples of one speech on their way to the main thread; they find the
// handler only while it lives.
struct RAppleSpeechHandler::Arrival {
    std::weak_ptr<RAppleSpeechHandler*> handler;
    uint64_t generation = 0;
    std::vector<int16_t> samples;
};

// The sound the speech plays through: its end is the speech's.
class RAppleSpeechHandler::SpeechSound final : public RSound {
  public:
    explicit SpeechSound(RAppleSpeechHandler& handler) : handler_(handler) {}
    void OnFinished() override {
        RSound::OnFinished();
        handler_.soundEnded();
    }

  private:
    RAppleSpeechHandler& handler_;
};

namespace {
void ArrivalListener::ListenToMessage(RMessage& message, int) {
    if (message.messageId != kSamplesArrived || !message.owned) return;
    auto arrival = std::static_pointer_cast<RAppleSpeechHandler::Arrival>(message.owned);
    RAppleSpeechHandler::deliver(arrival);
}
} // namespace

void RAppleSpeechHandler::deliver(const std::shared_ptr<Arrival>& arrival) {
    if (std::shared_ptr<RAppleSpeechHandler*> alive = arrival->handler.lock()) {
        --(*alive)->inFlight_;
        (*alive)->samplesArrived(arrival->generation, std::move(arrival->samples));
    }
}

RAppleSpeechHandler::EndListener RAppleSpeechHandler::SetEndListener(EndListener listener) {
    std::swap(theEndListener, listener);
    return listener;
}

RAppleSpeechHandler* MakeSpeechHandler() {
    auto clock = std::make_unique<plat::SteadyClock>();
    auto handler = std::make_unique<RAppleSpeechHandler>(
        plat::chooseSpeechSynthesizer(*clock));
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
    : mainThread_(std::this_thread::get_id()),
      self_(std::make_shared<RAppleSpeechHandler*>(this)),
      synthesizer_(std::move(synthesizer)) {
    readVoices();
}

RAppleSpeechHandler::~RAppleSpeechHandler() {
    watch(false);
    self_.reset();
    // The synthesizer may speak on the recording clock: it goes first, and
    // hands nothing over once it is gone.
    synthesizer_.reset();
    sound_.reset();
    retired_.reset();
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
    if (!watching_) return;
    const bool serviceBusy = synthesizer_ && synthesizer_->isSpeaking();
    if (synthesising_) {
        // The service is done and handed nothing over (nothing on its way
        // either): there was nothing to say.
        if (serviceBusy || inFlight_.load() > 0) return;
        synthesising_ = false;
    } else if (serviceBusy) {
        return;
    }
    watch(false);
    speechDone_ = 1;
    if (!awaiting_) return;
    awaiting_ = false;
    reportEnd();
}

// The listener may stop play mode, which stops speech again: the watch is
// over before it is told. The end reaches the main thread as a message (the
// sound object's end, or an idle pass), so the listener hears it from the
// message loop.
void RAppleSpeechHandler::reportEnd() {
    CListener* listener = theEndListener ? theEndListener() : nullptr;
    if (!listener) return;
    const bool keepPlaying = notifyMode_ != 0;
    RMessage ended(kMsgSpeechEnded, nullptr, 0);
    listener->ListenToMessage(ended, 0);
    if (keepPlaying) return;
    RMessage stop(kMsgStopPlayMode, nullptr, 0);
    listener->ListenToMessage(stop, 0);
}

const RAppleSpeechHandler::Preset RAppleSpeechHandler::kPresets[kPresetCount] = {
    {46, 148, 100}, {40, 148, 5}, {59, 490, 5}, {30, 100, 5},
    {33, 148, 0},   {48, 148, 0}, {57, 148, 100}, {47, 148, 100},
};

// The presets' scales on espeak-ng's: a pitch note of 20 is espeakPITCH 0
// and every note more is 2 more (45 is espeak-ng's normal 50); the rate is in
// words a minute on both (espeak-ng takes 80..450); the modulation, 0..100,
// is espeakRANGE as it is.
plat::SpeechSettings RAppleSpeechHandler::SettingsOf(const Preset& preset) {
    plat::SpeechSettings s;
    s.pitch = std::clamp((preset.pitch - 20) * 2, 0, 100);
    s.rate = std::clamp(preset.rate, 80, 450);
    s.range = std::clamp(preset.modulation, 0, 100);
    return s;
}

void RAppleSpeechHandler::readVoices() {
    voiceNames_.clear();
    if (!synthesizer_) return;
    for (const plat::SpeechVoice& voice : synthesizer_->voices())
        voiceNames_.push_back(voice.name);
}

int16_t RAppleSpeechHandler::GetVoiceCount() const {
    return synthesizer_ ? int16_t(std::min(synthesizer_->voiceCount(), 0x7FFF)) : 0;
}

int16_t RAppleSpeechHandler::GetDefaultVoiceIndex() const {
    if (!synthesizer_) return 0;
    const int index = synthesizer_->defaultVoice();
    return index >= 0 && index < GetVoiceCount() ? int16_t(index) : 0;
}

int16_t RAppleSpeechHandler::SetVoice(int16_t index) {
    if (!synthesizer_) return 0;
    const std::vector<plat::SpeechVoice> voices = synthesizer_->voices();
    if (index < 0 || size_t(index) >= voices.size()) return 1;
    const plat::SpeechVoice& voice = voices[size_t(index)];
    const int number = index + 1;
    int preset = -1;
    if (voice.family == kCharacterFamily)
        preset = voice.gender == 1 ? 7 : voice.gender == 2 ? 6 : number < kPresetCount ? number : -1;
    if (preset >= 0) {
        synthesizer_->setVoice(size_t(index), SettingsOf(kPresets[preset]));
        currentVoice_ = int16_t(preset);
    } else {
        // An ordinary voice, and a character voice numbered past the
        // presets, are said as they are.
        synthesizer_->setVoice(size_t(index), plat::SpeechSettings{});
        currentVoice_ = int16_t(number);
    }
    return 1;
}

void RAppleSpeechHandler::ReleaseChannel() {
    StopSpeaking();
    currentVoice_ = -1;
    voiceNames_.clear();
}

void RAppleSpeechHandler::StopSpeaking() {
    ++generation_;
    watch(false);
    awaiting_ = false;
    synthesising_ = false;
    if (synthesizer_) synthesizer_->stop();
    if (sound_) sound_->Stop();
}

void RAppleSpeechHandler::ShutDown() {
    StopSpeaking();
    notifyMode_ = 1;
}

int16_t RAppleSpeechHandler::IsSpeaking() const {
    if (synthesising_ || (sound_ && sound_->playing())) return 1;
    return watching_ && synthesizer_ && synthesizer_->isSpeaking() ? 1 : 0;
}

bool RAppleSpeechHandler::play(const std::vector<int16_t>& samples) {
    if (samples.empty()) return false;
    const std::vector<uint8_t> container = audiolayer::makePcmSoundContainer(samples, plat::kSpeechRate, 1);
    // A sound of its own for each speech: the end of an earlier one can
    // never be taken for this one's. The one before is kept until the next
    // speech, as this speech may be started from that sound's own end.
    retired_ = std::move(sound_);
    if (retired_) retired_->Unload();
    sound_ = std::make_unique<SpeechSound>(*this);
    if (sound_->LoadFromMemory(container.data(), uint32_t(container.size())) != 0) return false;
    return sound_->Play(1) == 0 && sound_->playing();
}

void RAppleSpeechHandler::samplesArrived(uint64_t generation, std::vector<int16_t>&& samples) {
    if (generation != generation_ || !synthesising_) return;
    synthesising_ = false;
    if (play(samples)) {
        watch(false); // its end comes from the sound object
        return;
    }
    // No sound layer to play it: the service's own time is watched.
    watch(true);
}

void RAppleSpeechHandler::soundEnded() {
    speechDone_ = 1;
    if (!awaiting_) return;
    awaiting_ = false;
    reportEnd();
}

int32_t RAppleSpeechHandler::Speak(const char* text, int32_t length, int16_t noWait, int16_t keepWords,
                                   int16_t notifyMode, int16_t utf8, const char* outputFile) {
    if (!text || length < 0) return -50;
    if (!synthesizer_ || length == 0) return 0;
    // A new speech replaces the one going on, whose end is not reported.
    StopSpeaking();
    notifyMode_ = notifyMode;
    // The whole text by its bytes (a count of characters would cut accented
    // text short); espeak-ng takes UTF-8, so the prepared text stays in it.
    const std::string given(text, size_t(length));
    std::string said = prepareWords(given.c_str(), keepWords != 0, utf8 != 0);
    if (!utf8) said = SpeechUtf8OfRoman(said);
    speechDone_ = 0;

    if (outputFile || !noWait) {
        std::vector<int16_t> samples;
        int32_t status = plat::synthesizeNow(*synthesizer_, said, samples);
        if (status != 0) return status;
        if (outputFile) {
            status = plat::writeSpeechAiff(outputFile, samples, plat::kSpeechRate);
            if (status != 0) return status;
            // Its end is the file's: reported on the next idle pass.
            if (noWait) {
                awaiting_ = true;
                synthesizer_->stop();
                watch(true);
            } else {
                speechDone_ = 1;
            }
            return 0;
        }
        if (play(samples)) {
            // The main run loop turns until the speech has been said (and a
            // little past its length at the most, should the output stall).
            const auto limit = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(sound_->GetDuration()) + std::chrono::seconds(2);
            plat::RunLoop& loop = plat::RunLoop::main();
            while (sound_->playing() && std::chrono::steady_clock::now() < limit)
                loop.runUntil(plat::kDefaultMode, loop.now() + std::chrono::milliseconds(100),
                              [this] { return !sound_->playing(); });
            sound_->Stop();
        }
        synthesizer_->stop();
        speechDone_ = 1;
        return 0;
    }

    // Without waiting: the samples come from the service's thread as a
    // message, or at once (the recording form) and are played from here.
    awaiting_ = true;
    synthesising_ = true;
    const uint64_t generation = generation_;
    std::weak_ptr<RAppleSpeechHandler*> self = self_;
    const std::thread::id main = mainThread_;
    inline_.clear();
    inSynthesize_ = true;
    const int32_t status = synthesizer_->synthesize(
        said, [this, self, generation, main](std::vector<int16_t>&& samples) {
            if (std::this_thread::get_id() == main && inSynthesize_) {
                inline_.push_back(std::move(samples));
                return;
            }
            // Counted before the service says it is done, so an idle pass
            // in between waits for these samples.
            ++inFlight_;
            auto arrival = std::make_shared<Arrival>();
            arrival->handler = self;
            arrival->generation = generation;
            arrival->samples = std::move(samples);
            RMessage m(kSamplesArrived, arrival.get(), 0);
            m.owned = arrival;
            m.target = &arrivalListener();
            wkMessageQueue::Global().Post(m);
        });
    inSynthesize_ = false;
    if (status != 0) {
        awaiting_ = synthesising_ = false;
        return status;
    }
    if (!inline_.empty()) {
        std::vector<int16_t> samples = std::move(inline_.back());
        inline_.clear();
        samplesArrived(generation, std::move(samples));
    } else {
        watch(true);
    }
    return 0;
}

void SetSpeechHandler(std::unique_ptr<RAppleSpeechHandler> handler) {
    if (theHandler) theHandler->ShutDown();
    keep(std::move(handler));
}

void StopSpeech() {
    if (theHandler) theHandler->StopSpeaking();
}

void DestroySpeechHandler() {
    if (!theHandler) return;
    theHandler->ShutDown();
    theHandler.reset();
}

} // namespace Pictorion
