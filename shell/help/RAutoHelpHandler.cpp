/*
 * Drives the automatic hints with a single one-shot timer. Each input stops the current hint and
 * starts the wait again; when the timer runs out, the item under the pointer, if there is one,
 * starts its help. Messages change the switches that are tested at that moment, and the
 * preferences are read again on request.
 */
#include "shell/help/RAutoHelpHandler.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpState.h"

#include <cstdlib>
#include <optional>

namespace Pictorion {

namespace {

std::optional<int64_t> userNumber(const char* key) {
    // An absent value and one that is not a number both give no number, which callers can tell
    // apart from a stored 0.
    const plat::ValueRef v = HelpHost().CopyUserValue(key);
    return v ? v->asInteger() : std::nullopt;
}

} // namespace

RAutoHelpHandler::RAutoHelpHandler() : timer_(this, RTimer::kOneShot, kMsgTimeout, nullptr, 0) {
    Register(kInputMask);
}

RAutoHelpHandler::~RAutoHelpHandler() {
    StopCurrent();
    timer_.Stop();
}

void RAutoHelpHandler::ListenToMessage(RMessage& message, int) {
    switch (message.messageId) {
    case kMsgAutoHelpReload:
        ReloadPreferences();
        return;
    case kMsgAutoHelpSuspend:
        suspended_ = 1;
        // Forgetting the last hint makes the next wait the long one, 3000 ms instead of 300.
        hintShown_ = 0;
        Restart();
        return;
    case kMsgAutoHelpResumeHints:
        // The coach sends this on its resets too, so without a suspension it must not disturb a
        // wait that is already running.
        if (!suspended_) return;
        suspended_ = 0;
        Restart();
        return;
    case kMsgAutoHelpToggle:
        hintsOn_ = hintsOn_ ? 0 : 1;
        Restart();
        return;
    case kMsgAutoHelpEnable:
        enabled_ = message.value != 0 ? 1 : 0;
        return;
    case kMsgTimeout:
        // The switches are tested when the time is up, not when the wait starts: the timer also
        // runs while suspended or disabled, and the timeout then has no effect.
        if (hintsOn_ && !suspended_ && enabled_) ShowHintAtMouse();
        return;
    default:
        return;
    }
}

void RAutoHelpHandler::ShowHintAtMouse() {
    Reregister(1);
    RAutoHelpItem* item = FindAt(HelpHost().MouseInCanvas());
    if (item) StartItem(item);
    // Picks the next delay: 300 ms after a rest over an item, 3000 ms after a rest over nothing.
    hintShown_ = item ? 1 : 0;
}

int16_t RAutoHelpHandler::Restart() {
    StopCurrent();
    if (hintsOn_)
        timer_.Start(hintShown_ ? kNextHintDelay : kFirstHintDelay, 0, nullptr, 0);
    else
        timer_.Stop();
    Reregister(1);
    return 0;
}

// A missing switch means hints on and not spoken; the speaking switch is
// read only with hints on, the delay only with speaking on.
void RAutoHelpHandler::ReloadPreferences() {
    RHelpState& state = HelpState();
    const std::optional<int64_t> hints = userNumber("Provide Auto Help Hints");
    if (!hints) {
        hintsOn_ = 1;
        state.speaking = false;
    } else {
        hintsOn_ = *hints != 0 ? 1 : 0;
    }
    if (hints && hintsOn_) {
        const std::optional<int64_t> speaking = userNumber("Provide Auto Help Hints Speaking");
        state.speaking = speaking && *speaking != 0;
        if (state.speaking) {
            const plat::ValueRef delay =
                HelpHost().CopyUserValue("Delay Before Auto Help Hints Speaking");
            const std::optional<std::string> text = delay ? delay->asUTF8() : std::nullopt;
            // The text is read as a decimal number, so "1.5" gives 1.5; missing or non-numeric
            // text gives 0.
            state.speakingDelay = text ? std::atof(text->c_str()) : 0.0;
        }
    }
    Restart();
}

} // namespace Pictorion
