/*
 * Runs a slide show as a state machine moved on by repeated calls of Idle. Start takes a fresh
 * list of slides and picks the first; the next Idle puts it on the stage, and its settings choose
 * the state to wait in. Messages only change the state, so the following slide is drawn from a
 * later Idle and not inside the listener. Advance and Next are two separate Idle steps, and a
 * slide that cannot be shown leads either to a new round or to the end.
 */
#include "slideshow/player/RTransition.h"

#include "documents/prefs/RAppState.h"
#include "framework/events/RMessage.h"
#include "interface/slideshows/BackgroundColors.h"

#include <algorithm>
#include <cmath>

namespace Pictorion {

namespace {

constexpr int16_t kDefaultMaxSlide = 96;

// The interval in milliseconds: negative counts as 0.
uint32_t intervalMs(float seconds) {
    // 2.5 gives 2500. The negated test also sends NaN to 0, and large values stop at the top
    // because converting a double beyond the range of uint32_t is undefined.
    const double ms = double(seconds) * 1000.0;
    if (!(ms > 0.0)) return 0;
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(ms);
}

} // namespace

int16_t ResolveTransition(int16_t number, int random) {
    // The remainder of a negative number is negative in C++, so it is lifted first: -7 gives -7,
    // then 23. Number 30 and anything below it pass through unchanged.
    if (number > kNoTransition) return int16_t((random % kTransitionCount + kTransitionCount) %
                                               kTransitionCount);
    return number;
}

int32_t RunTransitionSteps(RTransitionSteps& steps, RTransitionSound* sound) {
    int32_t shown = 0;
    bool played = false, playing = false;
    steps.Start();
    while (!steps.IsFinished()) {
        // After a failed Play, played is true and playing false, so neither half of the test holds
        // again.
        if (sound && (!played || (playing && sound->Ended()))) {
            playing = sound->Play() == 0;
            played = true;
        }
        steps.Step();
        ++shown;
        // The finish is asked again so that there is no pause after the last step. An effect
        // finished from the start shows 0 steps and never plays the sound, yet both are still
        // stopped.
        if (!steps.IsFinished()) steps.WaitForNextStep();
    }
    steps.Stop();
    if (sound) sound->Stop();
    return shown;
}

RTransition::RTransition(RShowOwner* owner, RShowStage* stage, std::function<ShowSlides()> slides,
                         const RAppState* modes, int16_t maxSlide)
    : owner_(owner), stage_(stage), source_(std::move(slides)), modes_(modes),
      maxSlide_(maxSlide > 0 ? maxSlide : kDefaultMaxSlide) {}

RTransition::~RTransition() = default;

// The modes are read afresh at each call, so a change during the show counts from the next Idle or
// message.
bool RTransition::Manual() const { return modes_ && modes_->manualAdvance; }
bool RTransition::Loop() const { return modes_ && modes_->loopSlideShow; }
bool RTransition::Speaks() const {
    return modes_ && (modes_->speechState == 1 || modes_->speechState == 2);
}

// Searches the whole list, so its order does not matter. Among equal numbers the first in the list
// wins, and the others are passed over because the next search asks for a higher number.
std::optional<ShowSlide> RTransition::SlideAfter(int16_t after) const {
    const ShowSlide* best = nullptr;
    for (const ShowSlide& slide : slides_)
        if (slide.number > after && slide.number >= 1 && slide.number <= maxSlide_ &&
            (!best || slide.number < best->number))
            best = &slide;
    return best ? std::optional<ShowSlide>(*best) : std::nullopt;
}

int32_t RTransition::Start(int16_t startNumber, RShowCanvas* canvas, int32_t backgroundColor) {
    slides_ = source_ ? source_() : ShowSlides();
    const BackgroundColor& colour = BackgroundColorOf(backgroundColor);
    stage_->FillBackground(colour.red, colour.green, colour.blue);
    current_.reset();
    single_ = false;
    if (startNumber == 0) {
        current_ = SlideAfter(0);
    } else if (startNumber >= 1 && startNumber <= maxSlide_) {
        for (const ShowSlide& slide : slides_)
            if (slide.number == startNumber) current_ = slide;
        single_ = current_.has_value();
    }
    // ShowEnded is not called here; the caller learns of it from the 1.
    if (!current_) {
        StopShow();
        return 1;
    }
    slideNumber_ = current_->number;
    canvas_ = canvas;
    // Goes to the stage directly: SetCursor would skip the call if the wait cursor were already
    // the remembered one.
    cursor_ = kCursorWait;
    stage_->SetCursor(cursor_);
    state_ = State::Starting;
    return 0;
}

void RTransition::StopShow() {
    state_ = State::Stopped;
    SetCursor(kCursorWait);
    advanceMode_ = kStoppedMode;
}

void RTransition::SetCursor(int16_t id) {
    if (id == cursor_) return;
    cursor_ = id;
    stage_->SetCursor(id);
}

const ShowSlide* RTransition::Idle() {
    switch (state_) {
    case State::Starting: {
        const ShowSlide* shown = ShowFirstSlide();
        // A first slide that cannot be shown ends the show: tried again it
        // would neither show nor end.
        if (!shown) {
            StopShow();
            current_.reset();
            if (owner_) owner_->ShowEnded();
        }
        return shown;
    }
    case State::WaitingForInterval:
        if (Manual()) return nullptr;
        // The unsigned difference stays right when the millisecond clock wraps past its top.
        if (stage_->Now() - waitStart_ >= intervalMs(interval_)) state_ = State::Advance;
        return nullptr;
    case State::Advance:
        // The wait cursor is up one Idle before the work of Next, which blocks while the
        // transition plays.
        SetCursor(kCursorWait);
        state_ = State::Next;
        return nullptr;
    case State::Next: {
        const ShowSlide* shown = ShowNextSlide();
        // Tried once per Idle: if the first slide of the new round fails too, the show ends
        // instead of looping forever. A show of a single slide never starts over.
        if (!shown && Loop() && !single_) {
            // The show starts over from the document's slides as they are now.
            slides_ = source_ ? source_() : ShowSlides();
            slideNumber_ = 0;
            current_.reset();
            shown = ShowNextSlide();
        }
        if (!shown) {
            StopShow();
            current_.reset();
            if (owner_) owner_->ShowEnded();
        }
        return shown;
    }
    default:
        return nullptr;
    }
}

const ShowSlide* RTransition::ShowFirstSlide() {
    if (!current_ || !canvas_) return nullptr;
    canvas_->StopSpeech();
    canvas_->StopSounds();
    const ShowSlide slide = *current_;
    if (!canvas_->SetSlide(slide) || !Present(slide)) return nullptr;
    ChooseWait(slide);
    return &*current_;
}

const ShowSlide* RTransition::ShowNextSlide() {
    std::optional<ShowSlide> next = single_ ? std::nullopt : SlideAfter(slideNumber_);
    // Moves on before the slide is shown, so a failing one is not picked again in this round.
    if (next) slideNumber_ = next->number;
    if (!canvas_) return nullptr;
    canvas_->StopPathAnimations();
    if (!next) {
        canvas_->CommitPending();
        return nullptr;
    }
    canvas_->StopMedia();
    canvas_->StopSpeech();
    canvas_->StopSounds();
    // Must come before the new slide is set and drawn, while the screen still holds the old one.
    stage_->KeepOutgoing();
    canvas_->CommitPending();
    if (!canvas_->SetSlide(*next) || !Present(*next)) return nullptr;
    current_ = next;
    ChooseWait(*current_);
    return &*current_;
}

bool RTransition::Present(const ShowSlide& slide) {
    if (!stage_->DrawPicture(slide)) return false;
    state_ = State::Showing;
    const int16_t effect = slide.settings.transitionEffect;
    const int16_t sound = slide.settings.transitionSound;
    // Either one alone is enough to play; the other then goes along as 30, none.
    if (effect != kNoTransition || sound != kNoTransition) {
        // Drawn apart, the effect first.
        const int16_t playedEffect = ResolveTransition(effect, stage_->Random());
        const int16_t playedSound = ResolveTransition(sound, stage_->Random());
        stage_->PlayTransition(playedEffect, playedSound);
    }
    advanceMode_ = slide.settings.advanceFlag;
    interval_ = slide.settings.interval;
    if (advanceMode_ != 0) {
        state_ = State::WaitingForInput;
    } else {
        state_ = State::WaitingForInterval;
        // Taken after the blocking transition, so its running time does not shorten the slide's
        // interval.
        waitStart_ = stage_->Now();
    }
    stage_->ShowStage();
    return true;
}

void RTransition::ChooseWait(const ShowSlide& slide) {
    switch (advanceMode_) {
    case 1:
        SetCursor(kCursorClick);
        break;
    case 2:
        SetCursor(kCursorKey);
        break;
    // The wait for speech needs the slide's flag, a speaking mode and some text; otherwise the
    // slide falls back to waiting for a click. Speech gets a minimum of one second, counted from
    // here.
    case 3:
        if (slide.settings.flagB && Speaks() && canvas_->HasText()) {
            SetCursor(kCursorSpeech);
            waitStart_ = stage_->Now();
            state_ = State::WaitingForSpeech;
            interval_ = 1.0f;
        } else {
            SetCursor(kCursorClick);
            advanceMode_ = 1;
        }
        break;
    case 4:
        if (slide.settings.flagA && (canvas_->HasSound() || canvas_->HasMovieThatEnds())) {
            SetCursor(kCursorWait);
        } else {
            SetCursor(kCursorClick);
            advanceMode_ = 1;
        }
        break;
    default:
        SetCursor(kCursorWait);
        break;
    }
    // Comes last so that the owner hears the mode after any fallback to 1.
    if (owner_) owner_->SetAdvanceWait(advanceMode_);
}

void RTransition::ListenToMessage(RMessage& message, int) {
    if (state_ == State::Stopped) return;
    switch (message.messageId) {
    case kMsgStop:
        StopShow();
        return;
    case kMsgMediaDone:
    case kMsgMediaDoneToo:
        // In manual mode the end of the media does not advance the show; a click or key still
        // does.
        if (state_ != State::Starting && !Manual()) state_ = State::Advance;
        return;
    case kMsgClick:
    case kMsgKey:
    case kMsgNothingToWait:
        if (state_ != State::Starting) state_ = State::Advance;
        return;
    case kMsgSpeechDone:
        if (state_ != State::WaitingForSpeech || Manual()) return;
        // Speech that ends after 400 ms leaves 600 ms to wait, as waitStart_ is kept; after 1000
        // ms or more the show advances at once.
        state_ = stage_->Now() - waitStart_ < intervalMs(interval_) ? State::WaitingForInterval
                                                                    : State::Advance;
        return;
    default:
        return;
    }
}

} // namespace Pictorion
