#include "audio/RAppleSpeechHandler.h"
#include "audio/RUserDict.h"
#include "audio/audioLayer.h"

#include "framework/events/CListener.h"
#include "framework/events/ExitFunctions.h"

#include "platform/core/String.h"
#include "platform/core/runloop/Clock.h"
#include "platform/speech/Speech.h"

#include <algorithm>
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

// Mac OS Roman of UTF-8 text, a character the encoding lacks as a space.
std::string romanOf(const std::string& utf8) {
    const std::u16string units = plat::String::fromUTF8(utf8).units();
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const bool pair = i + 1 < units.size() && units[i] >= 0xD800 && units[i] < 0xDC00;
        const plat::String one(units.substr(i, pair ? 2 : 1));
        if (pair) ++i;
        const std::string bytes = one.toBytes(plat::Encoding::MacRoman);
        out += bytes.empty() ? std::string(" ") : bytes;
    }
    return out;
}

std::string utf8OfRoman(const std::string& roman) {
    const auto text = plat::String::fromBytes(roman, plat::Encoding::MacRoman);
    return text ? text->utf8() : roman;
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
    : synthesizer_(std::move(synthesizer)) {
    readVoices();
}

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
    watch(false);
    if (synthesizer_) synthesizer_->stop();
}

void RAppleSpeechHandler::ShutDown() {
    StopSpeaking();
    keepPlaying_ = false;
}

int16_t RAppleSpeechHandler::IsSpeaking() const {
    return synthesizer_ && synthesizer_->isSpeaking() ? 1 : 0;
}

int32_t RAppleSpeechHandler::Speak(const char* text, int32_t length, int16_t noWait, int16_t keepWords,
                                   int16_t keepPlaying, int16_t utf8, const char*) {
    if (!text || length < 0) return -50;
    if (!synthesizer_ || length == 0) return 0;
    // A new speech replaces the one watched, whose end is not reported.
    watch(false);
    keepPlaying_ = keepPlaying != 0;
    // The whole text by its bytes (a count of characters would cut accented
    // text short); espeak-ng takes UTF-8, so the prepared text stays in it.
    const std::string given(text, size_t(length));
    std::string said = prepareWords(given.c_str(), keepWords != 0, utf8 != 0);
    if (!utf8) said = utf8OfRoman(said);
    const int32_t status = synthesizer_->speak(said);
    if (status == 0 && noWait && synthesizer_->isSpeaking()) watch(true);
    return status;
}

// Each text reads the current user's dictionary afresh (prepareWords), so
// there is nothing kept to reload. None is kept on purpose: the handler may
// live until the program's exit, after the preferences have gone.
void RAppleSpeechHandler::ReloadDictionary() {}

std::string RAppleSpeechHandler::prepareWords(const std::string& text, bool keepWords, bool utf8) {
    static constexpr const char* kSeparators = " .,:;\t\n\r?";
    static constexpr size_t kLookupBytes = 256;
    std::string result;
    size_t position = 0;
    bool anyWord = false;
    RUserDict dictionary;
    dictionary.Load();
    for (;;) {
        const size_t start = text.find_first_not_of(kSeparators, position);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(kSeparators, start);
        if (end == std::string::npos) end = text.size();
        result.append(text, position, start - position);
        const std::string word = text.substr(start, end - start);
        position = end;
        anyWord = true;
        char pronunciation[kLookupBytes] = {};
        const std::string key = utf8 ? word : utf8OfRoman(word);
        if (keepWords || dictionary.Lookup(key.c_str(), pronunciation, sizeof pronunciation) != 0) {
            result += word;
            continue;
        }
        if (utf8) {
            result += pronunciation;
            continue;
        }
        // A pronunciation with no Roman form worth saying leaves the word as
        // it is written rather than saying nothing for it.
        const std::string roman = romanOf(pronunciation);
        result += roman.empty() || roman.size() >= kLookupBytes ? word : roman;
    }
    if (!anyWord) return " ";
    result.append(text, position, std::string::npos);
    return result;
}

std::string RAppleSpeechHandler::PrepareText(const char* text, bool keepWords, bool utf8, bool* roman) {
    if (roman) *roman = !utf8;
    std::string result = prepareWords(text ? text : "", keepWords, utf8);
    if (utf8 && !result.empty()) {
        std::string inRoman = romanOf(result);
        if (!inRoman.empty() && inRoman.size() <= 255) {
            result = std::move(inRoman);
            if (roman) *roman = true;
        }
    }
    return result;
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
