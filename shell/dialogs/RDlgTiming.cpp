/*
 * Lets the user choose how a slide advances and after how many seconds, working on a copy of the
 * slide's settings. Open fills the field from that copy and switches on the matching choice;
 * messages from the buttons then change the mode, the shown seconds or the apply-to-all switch. OK
 * turns the field's text into the interval before the reply is posted, while cancel replies
 * without setting a result. Typing reaches the field only while the seconds choice is on, and Idle
 * keeps the field's active state in step with that choice.
 */
#include "shell/dialogs/RDlgTiming.h"

#include "interface/buttons/RButton.h"
#include "shell/dialogs/RDlgHost.h"
#include "vdriver/packedPoint.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Pictorion {

namespace {

constexpr uint8_t kLargestMode = 5;
// The choices' buttons follow OK and cancel: advance mode n is button n + 2.
constexpr int16_t kFirstChoiceButton = 2;
// The field's value in tenths, at most 999.
constexpr uint32_t kMostTenths = 999;

// The key codes that edit the field: backspace, the left and right arrows,
// forward delete, the digits, "O" and the keypad's digits.
bool isFieldKey(uint8_t code) {
    // These are key codes, not characters, so the two tests cannot be merged: 37 is the left arrow
    // here but a percent sign as typed text, where the arrows are 28 and 29.
    return code == 8 || code == 37 || code == 39 || code == 46 || (code >= 48 && code <= 57) ||
           code == 79 || (code >= 96 && code <= 105);
}

// The typed characters that edit the field: backspace, the arrows' and
// delete's characters, the digits and "O".
bool isFieldCharacter(uint16_t c) {
    return c == 8 || c == 28 || c == 29 || (c >= 48 && c <= 57) || c == 79 || c == 127;
}

uint32_t tenths(float value) {
    const float t = value * 10.0f;
    // Cuts off rather than rounds: 2.55 gives 25. The negated test sends NaN to 0 along with zero
    // and negative values, so none of them reaches the conversion to unsigned.
    return !(t > 0.0f) ? 0u : uint32_t(t);
}

} // namespace

RDlgTiming::RDlgTiming(CListener* owner, uint32_t replyId)
    : RDlgTextBase(owner, replyId, "TimerSettings") {}

RDlgTiming::~RDlgTiming() {
    if (IsLayoutOpen()) voDelete(&box_);
}

int16_t RDlgTiming::LoadButtons() {
    return LoadButtonsFrom(kButtons);
}

int16_t RDlgTiming::Open(const SlideSettings* slide) {
    // Checked before the layout is opened, so a call without a slide leaves the dialog untouched.
    if (!slide) return 1;
    if (RDlgBase::Open("TimerSettings", kDialogImage) != 0) return 1;
    slide_ = *slide;
    hasSlide_ = true;
    vdGetImageRects(kDialogImage, parts_, kMaxParts);
    vdGetImageRects(kFieldImage, fieldParts_, kMaxParts);
    // The white box the seconds are typed into, behind the field.
    box_ = voCreate(kDialogSpriteFlags, kFieldImage, nullptr);
    if (box_ < 0) box_ = 0;
    if (box_ && SpriteId()) voMoveRelativeById(box_, true, SpriteId());

    interval_ = slide_.interval;
    // There are choices for modes 0 to 5 only, so a larger flag, such as 7, is shown as mode 0.
    mode_ = slide_.advanceFlag > kLargestMode ? uint8_t(0) : slide_.advanceFlag;
    char text[32];
    // The field gets one decimal, so 2.34 goes in as "2.3"; on OK the text is what counts, not the
    // interval it came from.
    std::snprintf(text, sizeof text, "%-2.1f", double(interval_));
    RDlgTextField::Setup setup;
    setup.rect = fieldParts_[0];
    // Top and bottom move by the same amount, so the field keeps its height.
    setup.rect.top = int16_t(setup.rect.top - kFieldRaise);
    setup.rect.bottom = int16_t(setup.rect.bottom - kFieldRaise);
    setup.maxLength = kFieldLength;
    setup.justification = kJustifyCentre;
    setup.text = text;
    BuildField(setup);
    shown_ = interval_;
    choose(mode_);
    return 0;
}

bool RDlgTiming::SecondsChosen() const {
    const int16_t n = FindButtonIndex(kSecondsChoice);
    // A missing button counts as not chosen, which also keeps typed digits out of the field.
    if (n < 0 || n >= ButtonCount()) return false;
    const RButton* b = Buttons()[size_t(n)].get();
    return b && (b->State() == RButton::kSelected || b->State() == RButton::kSpent);
}

// The choice's button on (the others of its group go off), the answer
// taken.
void RDlgTiming::choose(uint8_t mode) {
    mode_ = mode;
    // Mode 3 is button 5, for example, and the loop covers buttons 2 to 7, or fewer if the layout
    // has fewer. Buttons already in the wanted state get no event.
    const int16_t chosen = int16_t(kFirstChoiceButton + mode);
    for (int16_t n = kFirstChoiceButton; n <= kFirstChoiceButton + kLargestMode && n < ButtonCount();
         ++n) {
        RButton* b = Buttons()[size_t(n)].get();
        if (!b) continue;
        if (n == chosen) {
            if (b->State() != RButton::kSelected) b->OnHotSpotEvent(RButton::kEventSelect, 1);
        } else if (b->State() != RButton::kNormal) {
            b->OnHotSpotEvent(RButton::kEventClear, 1);
        }
    }
    vdScreenUpdate(true);
}

std::string RDlgTiming::fieldHead() const {
    voTextEdit* field = Field();
    if (!field) return {};
    std::string text = field->TextUTF8();
    if (text.size() > kFieldLength) text.resize(kFieldLength);
    return text;
}

float RDlgTiming::ReadInterval() const {
    const std::string head = fieldHead();
    // An empty field means the default interval, whereas text without a number, such as a lone
    // point, reads as 0 through atof.
    if (head.empty()) return kDefaultInterval;
    return float(std::atof(head.c_str()));
}

void RDlgTiming::ShowInterval(float value) {
    shown_ = value;
    voTextEdit* field = Field();
    if (!field) return;
    char text[32] = {};
    // Zero leaves the text empty, which ReadInterval would then read as the default interval.
    if (value != 0.0f) std::snprintf(text, sizeof text, "%2.1f", double(value));
    field->SetTextUTF8(text, std::strlen(text), true, false);
    field->SelectAll();
    vdScreenUpdate(true);
}

void RDlgTiming::accept() {
    float value = ReadInterval();
    // NaN is let in here on purpose of the tests below: it has 0 tenths, so it is not too long,
    // and it fails the comparison with kShortest, so it ends as kShortest.
    if (value > 0.0f || std::isnan(value)) {
        // The limit is 999 tenths: 99.9 passes, while 100 gives 1000 and is refused.
        if (tenths(value) > kMostTenths) {
            // Too long to say: the slide keeps what it had.
            value = slide_.interval;
            // The mode goes back with the number, so a choice made while the dialog was up is
            // dropped too.
            mode_ = slide_.advanceFlag > kLargestMode ? uint8_t(0) : slide_.advanceFlag;
            ShowInterval(value);
        } else if (!(value >= kShortest)) {
            value = kShortest;
        }
    } else {
        // Zero and negative numbers end as the shortest interval, as do positive ones below it.
        value = kShortest;
    }
    interval_ = value;
    SetResult(kDlgOK);
    PostReply();
}

void RDlgTiming::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId & 0x7FFFFFFF;
    if (TextField().HandleClipboard(id)) return;
    switch (id) {
    case kMsgAfterInterval: choose(0); return;
    case kMsgOnClick: choose(1); return;
    case kMsgOnKey: choose(2); return;
    case kMsgAfterSpeech: choose(3); return;
    case kMsgAfterSounds: choose(4); return;
    case kMsgAtOnce: choose(5); return;
    case kMsgUp: {
        float v = ReadInterval() + kShortest;
        // Stepping up wraps round: a sum of 100 or more, which is 1000 tenths, starts again at
        // kShortest.
        if (tenths(v) >= kMostTenths + 1) v = kShortest;
        ShowInterval(v);
        return;
    }
    case kMsgDown: {
        float v = ReadInterval() - kShortest;
        // Stepping down wraps the other way, from below kShortest to kLongest.
        if (v < kShortest) v = kLongest;
        ShowInterval(v);
        return;
    }
    case kMsgApplyToAll:
        // The switch is only noted here; this dialog changes no slide itself.
        applyToAll_ = applyToAll_ ? 0 : 1;
        return;
    case uint32_t(kDlgOK):
        accept();
        return;
    case uint32_t(kDlgCancel):
        // No result is set, but mode_ and applyToAll_ may already have changed, so they do not
        // show that anything was accepted.
        PostReply();
        return;
    default:
        RDlgBase::ListenToMessage(message, value);
    }
}

// ---- input -----------------------------------------------------------------------------------

int16_t RDlgTiming::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn) {
        PressButton(kDlgOK);
    } else if (code == kKeyEscape) {
        PressButton(kDlgCancel);
    } else if (isFieldKey(code) && SecondsChosen()) {
        if (voTextEdit* field = Field()) {
            field->Editor::Activate();
            field->InsertChar(key);
        }
    }
    return 1;
}

int16_t RDlgTiming::TextInput(int8_t character, const uint16_t* text, uint8_t count) {
    const uint16_t c = text && count ? text[0] : uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn) {
        PressButton(kDlgOK);
    } else if (c == kKeyEscape) {
        PressButton(kDlgCancel);
    } else if (isFieldCharacter(c) || (c == '.' && fieldHead().find('.') == std::string::npos)) {
        // Digits, editing characters and a first decimal point get here; a second point takes the
        // refusal below. While the seconds choice is off, the character is dropped without a
        // sound.
        if (voTextEdit* field = Field(); field && SecondsChosen()) {
            field->Editor::Activate();
            TextField().Type(text, count, character);
        }
    } else {
        RefuseDialogKey();
    }
    return 1;
}

// The field is activated again through the engine itself: the field's own
// activation only ever shows its caret the first time.
void RDlgTiming::Idle(uint32_t now) {
    if (voTextEdit* field = Field()) {
        const bool on = SecondsChosen();
        // Both calls are made only on a mismatch, so a field already in the right state is not
        // activated again at every idle step.
        if (on && !field->IsActive()) field->Editor::Activate();
        if (!on && field->IsActive()) field->Deactivate();
    }
    RDlgTextBase::Idle(now);
}

int16_t RDlgTiming::MouseUp(int16_t button, int32_t point) {
    // The base comes first, so that the field's drag has ended before the field may be
    // deactivated.
    const int16_t answer = RDlgTextBase::MouseUp(button, point);
    const dcPoint p{PackedX(point), PackedY(point)};
    // A release on the picture's first part but outside the field takes the field out of use; if
    // the seconds choice is on, the next Idle activates it again.
    if (voTextEdit* field = Field();
        field && rectContainsPoint(parts_[0], p) && !TextField().Contains(point))
        field->Deactivate();
    return answer;
}

} // namespace Pictorion
