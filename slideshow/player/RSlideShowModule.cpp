/*
 * Runs one full-screen show from the start message to the request to go back. Start builds a
 * stage, a sequencer that draws on it and a canvas that holds the slide. Each idle pass then asks
 * the sequencer for a slide to show and has the canvas draw it and start its media. Wait
 * conditions met by the canvas and the user's keys and clicks travel the other way, as messages to
 * the sequencer. StopPlayback quiets the show but keeps these objects, since it can run inside a
 * call from one of them. The background sound runs beside all this, looped either by the fade
 * timer or by the idle pass.
 */
#include "slideshow/player/RSlideShowModule.h"

#include "documents/prefs/RAppState.h"
#include "framework/events/RMessage.h"
#include "framework/events/wkxEventLoop.h"
#include "framework/keys/wkxKeyInfo.h"
#include "interface/slideshows/RSlideShowDocument.h"
#include "platform/core/Log.h"
#include "platform/fs/FileSystem.h"
#include "platform/toolbox/Menus.h"
#include "slideshow/document/RDocument.h"
#include "slideshow/player/RSlideShowCanvas.h"
#include "vdriver/audioObj.h"
#include "vdriver/vdCore.h"

#include <cmath>

namespace Pictorion {

namespace {

constexpr int16_t kEscape = 27;
constexpr int16_t kCapitalQ = 81;

// Nearest, halves away from zero.
int32_t roundHalfAway(double v) {
    // Negative values are mirrored before the floor: 2.5 gives 3 and -2.5 gives -3.
    return int32_t(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

} // namespace

// The fade-out start is a fraction of the played span, not of the whole sound. With 10000 ms,
// start 0.25, stop 0.75 and fade-out start 0.5, a is 2500, the span 5000, g 2500 and z 7500: full
// level from 2500 to 5000, then down to nothing at 7500. A fade alone also makes the curve shaped,
// even when the whole sound is played.
bool BuildBackgroundCurve(uint32_t durationMs, const BackgroundSoundSettings& settings,
                          CAVolumeCurve& curve, int32_t* stopMs) {
    const double d = double(durationMs);
    const double startMs = double(settings.start) * d;
    const double endMs = double(settings.stop) * d;
    const double span = std::ceil(endMs - startMs);
    const int32_t a = roundHalfAway(startMs);
    const int32_t g = roundHalfAway(double(settings.fadeOutStart) * span);
    const int32_t z = roundHalfAway(endMs);
    constexpr float kFull = float(RSlideShowModule::kFullLevel) / 65536.0f;
    curve.ResetRange();
    bool shaped = settings.start != 0.0f || settings.stop != 1.0f;
    curve.AddRange(a, a + g, kFull, kFull);
    if (a + g != z) {
        curve.AddRange(a + g, z, kFull, 0.0f);
        shaped = true;
    }
    if (stopMs) *stopMs = z;
    return shaped;
}

// Whatever the called method's name suggests, its value is used as a plain factor: 1.0625 becomes
// 69632, which is kFullLevel.
int32_t CurveVolume(const CAVolumeCurve& curve, int32_t positionMs) {
    return int32_t(std::lround(double(curve.ConvertRawToDB(positionMs)) * 65536.0));
}

std::unique_ptr<RSlideShowCanvas> RSlideShowHost::MakeCanvas(const dcRect& canvas,
                                                             std::function<void(int32_t)> report) {
    return std::make_unique<RSlideShowCanvas>(canvas, Modes(), std::move(report));
}

int32_t RSlideShowHost::AskToSaveShow() {
    RSlideShowBuilderServices* builder = GetSlideShowBuilderServices();
    return builder ? builder->AskToSaveShow("SaveProjectPrompt") : 0;
}

RSlideShowModule::RSlideShowModule(std::unique_ptr<RSlideShowHost> host)
    : RModule("SlideShow"), host_(std::move(host)) {
    // The show has no screen content of its own.
    SetContentOpen(false);
}

// Unregistering comes first so that no input arrives during the teardown. The sequencer was given
// a bare pointer to the stage, so the stage goes last.
RSlideShowModule::~RSlideShowModule() {
    Unregister();
    StopPlayback();
    DisposeBackgroundSound();
    canvas_.reset();
    sequencer_.reset();
    stage_.reset();
}

int16_t RSlideShowModule::Open() {
    canvasRect_ = host_->CanvasRect();
    return 0;
}

// Every menu command stays off while the show plays.
int16_t RSlideShowModule::UpdateCommandStatus(const plat::HICommand& command) {
    plat::menuBar().enableCommand(command.commandID, false);
    return 1;
}

void RSlideShowModule::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kMsgStart:
        Start(message.value);
        return;
    // ShowEnded brings this message in directly, possibly from within the sequencer's own idle
    // call, so the canvas and sequencer are stopped here but not destroyed.
    case kMsgShowOver:
        StopPlayback();
        ReturnFromShow();
        return;
    case kMsgWaitMet:
        if (sequencer_) {
            // The condition number travels in the data pointer's bits and becomes the message
            // number for the sequencer: speech over arrives as message 3, media over as 4.
            RMessage met(uint32_t(reinterpret_cast<intptr_t>(message.data)), nullptr, 0);
            sequencer_->ListenToMessage(met, 0);
        }
        return;
    case kMsgShutdown:
        Shutdown();
        return;
    case kMsgFadeTick:
        // A tick delivered after the fade has ended or the sound is gone must not reach
        // OnFadeTimer, which uses the sound object unchecked.
        if (fadeRuns_ && background_) OnFadeTimer();
        return;
    default:
        return;
    }
}

int32_t RSlideShowModule::Shutdown() {
    StopPlayback();
    canvas_.reset();
    sequencer_.reset();
    if (!host_->CurrentDocument()) return 0;
    // Quitting goes on whatever the answer: the prompt only gives the
    // child the chance to keep the changes.
    host_->AskToSaveShow();
    return host_->ReleaseCurrentDocument();
}

void RSlideShowModule::Start(int16_t slideNumber) {
    RDocument* document = host_->CurrentDocument();
    // The canvas and sequencer outlive StopPlayback, so a further start is turned away until
    // Shutdown has cleared them.
    if (canvas_ || sequencer_ || !document) {
        plat::logf(plat::LogLevel::Warning, "slide show: nothing to play");
        ReturnFromShow();
        return;
    }
    stage_ = host_->MakeStage(canvasRect_);
    // The slides are read from the current document at each call instead of being kept, so a
    // document that has been let go gives an empty list.
    sequencer_ = std::make_unique<RTransition>(
        this, stage_.get(), [this] {
            RDocument* now = host_->CurrentDocument();
            return now ? ShowSlidesOf(*now) : ShowSlides();
        },
        host_->Modes(), host_->MaxSlide());
    canvas_ = host_->MakeCanvas(canvasRect_, [this](int32_t condition) {
        RMessage met(kMsgWaitMet, reinterpret_cast<void*>(intptr_t(condition)), 0);
        ListenToMessage(met, 0);
    });
    DisposeBackgroundSound();
    const int32_t started = sequencer_->Start(slideNumber, canvas_.get(),
                                              document->GetConfig().BackgroundColor().Value());
    canvas_->Begin();
    if (started != 0) {
        plat::logf(plat::LogLevel::Warning, "slide show: slide %d cannot start the show",
                   int(slideNumber));
        ReturnFromShow();
        return;
    }
    canvas_->SetRunning(true);
    StartBackgroundSound(*document);
    host_->ShowStarting(canvasRect_);
    Register(kInputAllEvents);
    plat::logf(plat::LogLevel::Info, "slide show: playing %s", document->GetName().c_str());
}

void RSlideShowModule::StartBackgroundSound(RDocument& document) {
    std::string path;
    BackgroundSoundSettings settings;
    // Only a plain sound file is played (a project may name any path).
    if (!document.GetBackgroundSound(&path, &settings)) return;
    const fileSpec file(path.c_str(), fileEncodingPOSIX);
    // Placed at the middle of the canvas (a packed point, vertical high).
    const int32_t centre = int32_t(uint32_t(uint16_t((canvasRect_.top + canvasRect_.bottom) / 2))
                                       << 16 |
                                   uint16_t((canvasRect_.left + canvasRect_.right) / 2));
    // The centre of a 1024 by 768 canvas at the origin packs as 384 << 16 | 512. The 16-bit casts
    // keep a negative horizontal place from spilling into the vertical half.
    background_ = audioObjNewFromFile(file, 0, 2, &centre);
    if (!background_) return;
    looped_ = settings.looped != 0;
    // An unknown length counts as 0, which leaves no room for a fade; with whole-sound settings
    // the sound then plays at a steady level.
    const uint32_t length = audioObjGetDuration(background_);
    const bool shaped = BuildBackgroundCurve(length == audioNoTime ? 0 : length, settings, curve_,
                                             &endPosition_);
    if (audioObjOpen(background_, -1) != 0) {
        DisposeBackgroundSound();
        return;
    }
    skipNextTick_ = false;
    audioObjSetVolume(background_, CurveVolume(curve_, 0));
    // A shaped sound gets no end callback because OnFadeTimer finds its end and loops it. An
    // unshaped one has no timer and relies on the callback and Idle. Using both for one sound
    // would start it twice.
    if (shaped) {
        fadeRuns_ = audioObjPlay(background_, nullptr, nullptr) == 0;
        if (fadeRuns_) {
            fadeTimer_ =
                std::make_unique<RTimer>(this, RTimer::kPeriodic, kMsgFadeTick, nullptr, 0);
            fadeTimer_->Start(kFadeTickMs, 0, nullptr, 0);
        }
    } else {
        audioObjSetVolume(background_, kFullLevel);
        audioObjPlay(background_, &RSlideShowModule::OnBackgroundSoundEvent, this);
    }
}

// May be called at any time, also twice. The timer is stopped before the sound is released because
// its ticks read the sound.
void RSlideShowModule::DisposeBackgroundSound() {
    fadeRuns_ = false;
    if (fadeTimer_) {
        fadeTimer_->Stop();
        fadeTimer_.reset();
    }
    if (!background_) return;
    audioObjStop(background_);
    audioObjClose(background_);
    audioObjDispose(background_);
    background_ = nullptr;
}

// Engine thread: only noted; the idle pass plays it again.
void RSlideShowModule::OnBackgroundSoundEvent(audioObject*, const ::audioEvent& event,
                                              void* module) {
    if (event.kind == 1 && module)
        static_cast<RSlideShowModule*>(module)->soundEnded_.store(true);
}

void RSlideShowModule::OnFadeTimer() {
    // The tick after a rewind is passed over, so the restarted sound has some time to run before
    // its place and state are judged.
    if (skipNextTick_) {
        skipNextTick_ = false;
        return;
    }
    // Where the sound object has got to: the curve follows the sound, not
    // the clock, so a sound held up by a busy machine fades on time.
    const uint32_t at = audioObjGetPosition(background_);
    if (at == audioNoTime) return;
    const int32_t position = int32_t(at);
    // A sound that stopped by itself is at its end, even where its place,
    // counted in whole milliseconds, stands a little short of it.
    const uint16_t state = audioObjGetState(background_);
    // A paused sound has not ended, and one in error is not taken as ended either.
    const bool stoppedByItself =
        state != audioStateError && !(state & (audioStatePlaying | audioStatePaused));
    if (position < endPosition_ && !stoppedByItself) {
        audioObjSetVolume(background_, CurveVolume(curve_, position));
        return;
    }
    // After a loop the volume is next set from the curve on the second tick, as the first is
    // skipped.
    audioObjSetVolume(background_, 0);
    audioObjStop(background_);
    if (looped_) {
        audioObjSetPosition(background_, 0);
        audioObjPlay(background_, nullptr, nullptr);
        skipNextTick_ = true;
    } else {
        // The timer and sound object are kept, merely stopped, until DisposeBackgroundSound.
        fadeRuns_ = false;
        fadeTimer_->Stop();
    }
}

void RSlideShowModule::StopPlayback() {
    if (canvas_) {
        // The wait is cleared first, so that media and speech ending because of the calls below do
        // not count as the condition the slide waited for.
        canvas_->SetWaitCondition(RSlideShowCanvas::kWaitNone);
        canvas_->StopPathAnimations();
        canvas_->StopMedia();
        canvas_->SetRunning(false);
        canvas_->StopSounds();
        canvas_->StopSpeech();
        canvas_->ReleaseSlide();
    }
    DisposeBackgroundSound();
}

// The way back is asked for once.
void RSlideShowModule::ReturnFromShow() {
    // One stop can come here twice, for instance when the sequencer answers StopByUser's message
    // with ShowEnded. Nothing sets the flag back.
    if (returned_) return;
    returned_ = true;
    plat::logf(plat::LogLevel::Info, "slide show: over");
    host_->ReturnFromShow();
}

void RSlideShowModule::SetAdvanceWait(int32_t mode) {
    if (!canvas_) return;
    // Modes 3 to 6 pass unchanged, so 3 waits for speech and 4 for media; others, such as 2,
    // become 7.
    canvas_->SetWaitCondition(mode >= 3 && mode <= 6 ? mode : RSlideShowCanvas::kWaitNothing);
}

void RSlideShowModule::ShowEnded() {
    RMessage over(kMsgShowOver, nullptr, 0);
    ListenToMessage(over, 0);
}

void RSlideShowModule::Idle(uint32_t) {
    if (background_) {
        // The exchange reads and clears the flag in one step, so an end noted by the engine thread
        // meanwhile is kept for the next pass.
        if (soundEnded_.exchange(false) && looped_)
            audioObjPlay(background_, &RSlideShowModule::OnBackgroundSoundEvent, this);
    }
    if (!canvas_ || !canvas_->IsRunning()) {
        if (canvas_) {
            canvas_->StopSounds();
            canvas_->StopSpeech();
        }
        return;
    }
    if (!sequencer_) return;
    const ShowSlide* shown = sequencer_->Idle();
    // The sequencer's idle call can end the show through ShowEnded, so the running state is tested
    // again before anything is drawn or started.
    if (!shown || !canvas_ || !canvas_->IsRunning()) return;
    plat::logf(plat::LogLevel::Info, "slide show: slide %d on show", int(shown->number));
    canvas_->DrawSlide(true);
    canvas_->SetMediaState(RSlideShowCanvas::kMediaStart);
    canvas_->StartPathAnimations();
    // A nonzero extraValue outranks both flags and keeps the slide silent. Otherwise flagA starts
    // the sounds, while flagB has the text read only if the mode record exists and its speechState
    // is 1 or 2.
    if (shown->settings.extraValue != 0) {
        canvas_->StopSounds();
        canvas_->StopSpeech();
    } else {
        if (shown->settings.flagA) canvas_->StartSounds();
        const RAppState* modes = host_->Modes();
        if (shown->settings.flagB && modes && (modes->speechState == 1 || modes->speechState == 2))
            canvas_->SpeakSlideText();
    }
    vdScreenUpdate(true);
}

// ---- keys and clicks ----------------------------------------------------------------------

void RSlideShowModule::StopByUser(int16_t character) {
    RMessage stop(RTransition::kMsgStop, nullptr, character);
    sequencer_->ListenToMessage(stop, character);
    StopPlayback();
    ReturnFromShow();
}

// Only the capital Q stops the show; a small q counts as an ordinary key. Ordinary keys reach the
// sequencer in advance mode 2 or under manual advance, and are otherwise swallowed.
int16_t RSlideShowModule::Character(int16_t character) {
    if (!sequencer_ || sequencer_->GetState() == RTransition::State::Stopped) return 1;
    if (character == kCapitalQ || character == kEscape) {
        StopByUser(character);
        return 1;
    }
    const RAppState* modes = host_->Modes();
    if (sequencer_->GetAdvanceMode() == 2 || (modes && modes->manualAdvance)) {
        RMessage key(RTransition::kMsgKey, nullptr, character);
        sequencer_->ListenToMessage(key, character);
    }
    return 1;
}

// A key reaches the show once, whether it comes as a key, as typed text
// or as both.
int16_t RSlideShowModule::KeyDown(wkxKeyWord key) {
    const int16_t character = int16_t(KeyWordCharacter(key));
    keyFromKeyDown_ = character;
    return Character(character);
}

// A space noted as 32 by KeyDown is dropped when it comes again as text, and the note is cleared.
// Text without a key before it meets -1, which no character from 0 to 255 can equal, and so it
// acts. The unsigned cast keeps characters above 127 from turning negative.
int16_t RSlideShowModule::TextInput(int8_t character, const uint16_t*, uint8_t) {
    const int16_t c = int16_t(uint8_t(character));
    if (keyFromKeyDown_ == c) {
        keyFromKeyDown_ = -1;
        return 1;
    }
    return Character(c);
}

int16_t RSlideShowModule::KeyUp(wkxKeyWord) {
    // Forgetting the key on release keeps an old note from swallowing later text.
    keyFromKeyDown_ = -1;
    return 1;
}

int16_t RSlideShowModule::MouseDown(int16_t button, int32_t point, int16_t, int32_t) {
    if (!sequencer_ || sequencer_->GetState() == RTransition::State::Stopped) return 1;
    // A modified click (here also the secondary button, which a
    // Control-click becomes) stops the show.
    const bool modified = wkxIsModifierKeyDown(kwkxModControl) ||
                          wkxIsModifierKeyDown(kwkxModCommand) ||
                          wkxIsModifierKeyDown(kwkxModShift) || wkxIsModifierKeyDown(kwkxModOption);
    if (button != 0 || modified) {
        StopByUser(kEscape);
        return 1;
    }
    const RAppState* modes = host_->Modes();
    // A plain click counts in advance mode 1 or under manual advance; its packed point travels in
    // the data pointer.
    if (sequencer_->GetAdvanceMode() == 1 || (modes && modes->manualAdvance)) {
        RMessage click(RTransition::kMsgClick, reinterpret_cast<void*>(intptr_t(point)), 0);
        sequencer_->ListenToMessage(click, 0);
    }
    return 1;
}

} // namespace Pictorion
