/*
 * Shows coaching hints one after another when the user has been idle. The timer leads to
 * OnTimeout, which loads the hint list for the current tool or panel; showFromIndex then tries
 * hints until one can be placed, and the end of its balloon moves on to the next. Mouse input and
 * most failures go through Reset, which drops the list and the balloon and waits again. The hint's
 * place, frame and sound are written into the loaded balloon script before the sprite is created
 * from it. The hint index and the showing coach are file-wide state.
 */
#include "shell/help/RCoach.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpState.h"

#include "framework/bitmaps/bmRecord.h"
#include "interface/modules/IEaselView.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/bundle/Bundle.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"
#include "vdriver/vdScriptRecords.h"

#include <cstdlib>
#include <optional>

namespace Pictorion {

namespace {

// Zero-based position in the hint list, kept outside the object so that the static HintIndex can
// answer it.
int16_t gHintIndex = 0;
// The sprite callback is a plain function without a coach argument, so the owner of the balloon on
// screen is remembered here.
RCoach* gShowingCoach = nullptr;

// Help panel and mode ids that pick or skip hints.
constexpr int16_t kPanelBackgrounds = 787, kPanelStickers = 797, kPanelAnimations = 807,
                  kPanelStamps = 867;
constexpr int16_t kModeSoundLibrary = 818, kModeSecondHintFixed = 839, kModeNoThirdHint = 840,
                  kModeNoSecondHint = 888;
constexpr int16_t kFixedSecondHintValue = 116;
// Images above this id take the last part of their layout as the hint's
// place, the others the first.
constexpr int16_t kLastPartImages = 18020;
constexpr int kMaxParts = 48;

void balloonEvent(vObject*, int16_t code) {
    if (code == kvoEventEnd && gShowingCoach) gShowingCoach->BalloonEnded();
}

// A missing array, a missing element and an element that is not a number all give no value.
std::optional<int64_t> numberAt(const plat::ValueRef& array, size_t i) {
    const plat::ValueRef v = array ? array->at(i) : nullptr;
    return v ? v->asInteger() : std::nullopt;
}

} // namespace

RCoach::RCoach(std::function<void()> loadHelpContent)
    : loadHelpContent_(std::move(loadHelpContent)),
      timer_(this, RTimer::kPeriodic, kMsgTimeout, nullptr, 0) {}

RCoach::~RCoach() {
    // Comes first so that a late balloon event can't reach a coach that is being destroyed.
    releaseBalloon();
    tags_.reset();
    hints_.reset();
    timer_.Stop();
    SetListening(false);
    Unregister();
}

int16_t RCoach::HintIndex() {
    return gHintIndex;
}

void RCoach::Start() {
    Register(kInputMask);
    showing_ = 0;
    Reset(true, false);
}

// Returns to the first hint and the idle wait. `reload` reads the preferences again, `refresh`
// redraws the stage, and a negative `delaySeconds` means the usual delay.
void RCoach::Reset(bool reload, bool refresh, int16_t delaySeconds) {
    RHelpHost& host = HelpHost();
    if (reload) {
        // A missing or non-numeric preference leaves the switch as it was, for example at the 1
        // that kMsgCoachOn has just set.
        if (const plat::ValueRef v = host.CopyUserValue("Provide Coaching Hints"))
            if (std::optional<int64_t> n = v->asInteger()) coachingOn_ = *n != 0 ? 1 : 0;
        if (coachingOn_) {
            const plat::ValueRef d = host.CopyUserValue("Delay Before Hints");
            const std::optional<std::string> text = d ? d->asUTF8() : std::nullopt;
            // Stored in seconds and kept in milliseconds: "2.5" becomes 2500.
            delay_ = text ? uint32_t(std::atof(text->c_str()) * 1000) : kDefaultDelay;
            timer_.Start(delay_, 0, nullptr, 0);
        } else {
            timer_.Stop();
        }
    } else if (!coachingOn_) {
        timer_.Stop();
    } else {
        // A delay given by the caller serves for this one wait and doesn't change delay_; 0 is
        // valid and means no wait.
        timer_.Start(delaySeconds >= 0 ? uint32_t(delaySeconds) * 1000 : delay_, 0, nullptr, 0);
    }
    gHintIndex = 0;
    // Dropping the list makes the next timeout load the hints of whatever tool or panel is current
    // by then.
    hints_.reset();
    releaseBalloon();
    showing_ = 0;
    Reregister(1);
    // The redraw follows the deletion of the balloon, so the stage is drawn without it.
    if (refresh && host.IsActive()) host.RedrawStage();
    // Lets the automatic hints run again after a balloon suspended them; their handler ignores
    // this when they are not suspended.
    if (coachingOn_) host.SendToApplication(kMsgAutoHelpResumeHints, 0);
    host.RestoreSounds();
}

int16_t RCoach::MouseDown(int16_t, int32_t point, int16_t, int32_t) {
    Reset(false, false);
    const dcRect canvas = HelpHost().CanvasRect();
    const int16_t x = PackedX(point), y = PackedY(point);
    // The right and bottom edges lie outside: with a canvas from 0 to 640, x = 639 counts and 640
    // does not. The flag holds hints back during a drag and lasts until the button is released.
    if (canvas.left <= x && x < canvas.right && canvas.top <= y && y < canvas.bottom)
        pressedInCanvas_ = 1;
    return 0;
}

int16_t RCoach::MouseUp(int16_t, int32_t) {
    Reset(false, false);
    pressedInCanvas_ = 0;
    return 0;
}

void RCoach::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kMsgCoachSkipOnce:
        // Reset leaves this flag alone, so it survives the restart below and uses up the next
        // timeout that gets that far.
        skipOnce_ = 1;
        [[fallthrough]];
    case kMsgCoachRestart:
        Reset(true, true);
        return;
    case kMsgCoachOff:
        coachingOn_ = 0;
        // The preferences are not reloaded here, because a stored "on" would undo the switch-off.
        Reset(false, true);
        return;
    case kMsgCoachOn:
        coachingOn_ = 1;
        Reset(true, true);
        return;
    case kMsgCoachEnable:
        enabled_ = message.value != 0 ? 1 : 0;
        return;
    case kMsgTimeout:
        // The timer is periodic, so a tick can arrive while a balloon is up; it must not start
        // another.
        if (!showing_) OnTimeout();
        return;
    default:
        return;
    }
}

void RCoach::OnTimeout() {
    // Returns without a reset: the periodic timer keeps running and the conditions are tested
    // again at its next tick.
    if (!coachingOn_ || pressedInCanvas_ || !enabled_) return;
    RHelpHost& host = HelpHost();
    IEaselView* easel = host.CurrentEasel();
    if ((easel && easel->IsToolInUse()) || host.IsInterfaceBusy()) {
        Reset(false, false);
        return;
    }
    if (skipOnce_) {
        skipOnce_ = 0;
        return;
    }
    // The list is loaded for the first hint or when it was dropped; later hints continue in the
    // list they started with.
    if (gHintIndex == 0 || !hints_) {
        // Sounds are forced on because the balloon speaks its hint. If no list is found, the Reset
        // below restores the user's setting.
        host.SetSoundsEnabled(true);
        if (LoadTags() != kCoachDone) {
            Reset(false, false);
            return;
        }
        if (loadHelpContent_) loadHelpContent_();
    }
    showFromIndex();
}

// Skipped hints are passed over at once, without a wait. The end of the list leads to the
// longer-term delay kAfterLastDelay, while a busy easel or a failed placement leads to the usual
// one.
void RCoach::showFromIndex() {
    for (;;) {
        const int16_t status = ShowNextHint();
        if (status == kCoachDone || status == kCoachSkip)
            plat::logf(plat::LogLevel::Info, "coach: hint %d %s", int(gHintIndex),
                       status == kCoachDone ? "shown" : "skipped");
        if (status == kCoachDone) {
            // No ticks are wanted while the balloon shows; BalloonEnded or a Reset starts the
            // timer again.
            timer_.Stop();
            // Must come after ShowNextHint, which has already written this hint's data into the
            // script that the sprite is made from.
            balloon_ = voCreateWithData(kHintSpriteFlags, kCoachBalloon, balloonEvent, 0, 0);
            if (vObject* sprite = balloon_ > 0 ? voFindById(balloon_) : nullptr) {
                voInsertFront(sprite);
                gShowingCoach = this;
            }
            showing_ = 1;
            // Keeps the automatic hints from appearing while the coach's balloon is up; Reset
            // sends the matching resume.
            HelpHost().SendToApplication(kMsgAutoHelpSuspend, 0);
            return;
        }
        if (status == kCoachSkip) {
            ++gHintIndex;
            // With three hints, skipping index 2 makes the index 3, and the round is over.
            if (gHintIndex < hintCount_) continue;
            Reset(false, false, kAfterLastDelay);
            return;
        }
        if (status == kCoachNoMoreHints) {
            Reset(false, false, kAfterLastDelay);
            return;
        }
        Reset(false, false);
        return;
    }
}

// Called from the sprite's end event. It moves the index on and keeps hints_, so the next timeout
// goes straight to the following hint without loading the list again; after the last hint the
// round starts over.
void RCoach::BalloonEnded() {
    releaseBalloon();
    showing_ = 0;
    ++gHintIndex;
    if (gHintIndex < hintCount_) {
        timer_.Start(kBetweenHints, 0, nullptr, 0);
        return;
    }
    Reset(false, false, kAfterLastDelay);
}

void RCoach::releaseBalloon() {
    // Another coach may own the balloon on screen, so the pointer is cleared only when it is this
    // one.
    if (gShowingCoach == this) gShowingCoach = nullptr;
    if (balloon_) voDelete(&balloon_);
    balloon_ = 0;
}

// The key of the hint list in the tags file. The picker comes first, then the easel's tool panel,
// and the help panel decides only when the tool has no key of its own. An empty key means there
// are no hints for this place.
std::string RCoach::ContextKey() {
    RHelpHost& host = HelpHost();
    if (host.IsPickerCurrent()) return host.IsPickerAdvanced() ? "PickerAdv" : "Picker";
    IEaselView* easel = host.CurrentEasel();
    if (!easel) return {};
    switch (easel->CurrentToolPanelKind()) {
    case RToolPanelKind::Pencil: return "Draw";
    case RToolPanelKind::RealMedia: return "Paint";
    case RToolPanelKind::Fill: return "Fill";
    case RToolPanelKind::Mixer: return "Mix";
    case RToolPanelKind::CutMove: return "Grab";
    case RToolPanelKind::Eraser: return "Eraser";
    case RToolPanelKind::Text: return "Text";
    case RToolPanelKind::Alphabet: return "KidText";
    case RToolPanelKind::Sound: return host.HelpModeID() == kModeSoundLibrary ? "Sounds" : "SoundRec";
    default: break;
    }
    switch (host.HelpPanelID()) {
    case kPanelBackgrounds: return "Backgrounds";
    case kPanelStickers: return "Stickers";
    case kPanelAnimations: return "Animations";
    case kPanelStamps: return "Stamp";
    default: return {};
    }
}

int16_t RCoach::LoadTags() {
    hintCount_ = 0;
    hints_.reset();
    // The file is read once and kept for the coach's lifetime; after a failed read the next call
    // tries again.
    if (!tags_) {
        const auto path = plat::Bundle::main()->pathForResource("CoachingTags", "plist");
        if (!path) return kCoachNoHints;
        plat::ValueRef all = plat::readPropertyListFile(*path).value;
        if (!all || all->kind() != plat::ValueKind::Dictionary) return kCoachNoHints;
        tags_ = all;
    }
    const std::string key = ContextKey();
    const plat::ValueRef hints = key.empty() ? nullptr : tags_->get(key);
    if (!hints || hints->kind() != plat::ValueKind::Array) return kCoachNoHints;
    hints_ = hints;
    // The count must fit a 16-bit index, so a list of 40000 hints would be cut to 32767.
    hintCount_ = int16_t(std::min<size_t>(hints->count(), 0x7FFF));
    return hintCount_ > 0 ? kCoachDone : kCoachNoHints;
}

// Prepares the hint at the current index but leaves the index alone; the status tells
// showFromIndex whether to show, skip or wait.
int16_t RCoach::ShowNextHint() {
    if (!hints_ || gHintIndex >= hintCount_) return kCoachNoMoreHints;
    RHelpHost& host = HelpHost();
    IEaselView* easel = host.CurrentEasel();
    if (easel && easel->IsCoachingBusy()) return kCoachBusy;
    const plat::ValueRef hint = hints_->at(size_t(gHintIndex));
    // A hint is an array of three numbers: the image that gives its place, the balloon's frame,
    // and the sound value. One without all three is skipped.
    const std::optional<int64_t> image = numberAt(hint, 0), frame = numberAt(hint, 1),
                                 value = numberAt(hint, 2);
    if (!image || !frame || !value) return kCoachSkip;
    int16_t shownValue = int16_t(*value);
    const int16_t mode = host.HelpModeID();
    // Index 1 is the second hint. In this mode it gets the fixed value, and the skip rules in the
    // other branch do not apply.
    if (gHintIndex == 1 && mode == kModeSecondHintFixed) {
        shownValue = kFixedSecondHintValue;
    } else {
        const bool eraser = easel && easel->CurrentToolPanelKind() == RToolPanelKind::Eraser;
        if (gHintIndex == 1 && ((eraser && !easel->IsEraserOptionSet()) || mode == kModeNoSecondHint))
            return kCoachSkip;
        if (gHintIndex == 2 && mode == kModeNoThirdHint) return kCoachSkip;
    }
    // The coaching balloon says its hint with the sound: a hint without one
    // would show an empty balloon.
    if (shownValue < 0) return kCoachSkip;
    // The hint's place: the layout of its image.
    dcRect parts[kMaxParts]{};
    const int16_t count = vdGetImageRects(int16_t(*image), parts, kMaxParts);
    if (count <= 0) return kCoachPlacingFailed;
    // The first part is the default. For an image id above 18020 the last part with a non-zero
    // bottom wins: with bottoms 50, 80, 0, 0 that is the second part. Id 18020 itself still takes
    // the first.
    dcRect place = parts[0];
    if (*image > kLastPartImages)
        for (int i = 0; i < count; ++i)
            if (parts[i].bottom != 0) place = parts[i];
    // The parts are in layout coordinates, while the balloon is placed on the screen.
    place = host.LayoutToScreen(place);
    return PlaceCoachBalloon(place, int16_t(*frame), shownValue) == kCoachDone ? kCoachDone
                                                                               : kCoachPlacingFailed;
}

// Changes the balloon's script in place, so each hint overwrites the place, frame and sound of the
// one before. A walk that answers false counts as a failed placement, even if some records were
// already changed.
int16_t RCoach::PlaceCoachBalloon(const dcRect& r, int16_t frame, int16_t value) {
    uint32_t size = 0;
    uint8_t* script = vdScriptAfterBase(kExtendedHelpAnimation, kCoachBalloon, &size);
    if (!script) return kCoachPlacingFailed;
    vdSetScriptBounds(script, r);
    const bool ended = vdWalkScriptRecords(script, size, [&](vdScriptRecord& record) {
        if (record.op == kvoOpFrames) vdSetFrameEntry(record, 0, frame);
        // The two-byte value goes to offsets 2 and 3 of the record, so a record shorter than four
        // bytes is left alone.
        if (record.op == kvoOpSound && record.size >= 4) bmWrite16(record.data + 2, uint16_t(value));
        return true;
    });
    return ended ? kCoachDone : kCoachPlacingFailed;
}

} // namespace Pictorion
