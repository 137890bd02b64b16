/*
 * Looks a warning id up in a fixed table, shows its text in an alert and turns the alert's answer
 * into the dialog's result, which goes to the owner as the reply. Open does all this in one call,
 * without opening a layout. The message, key and mouse handlers below serve buttons instead: those
 * given through SetAlternateButtons, or the dialog's own while that list is empty.
 */
#include "shell/dialogs/RDlgWarnings.h"

#include "framework/global/NeighbourServices.h"
#include "framework/global/globals.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/hotspots/RHotSpotList.h"
#include "shell/dialogs/RDlgHost.h"

namespace Pictorion {

namespace {

constexpr const char* kTable = "RDlgWarnings";
// The alert's answers that choose the second and the third button.
constexpr int16_t kSecondButton = 2;
constexpr int16_t kThirdButton = 3;

// One warning: the id callers pass to Open, the key of its text in the table named by kTable, and
// the kind handed to the alert unchanged.
struct Warning {
    int16_t id;
    const char* key;
    int16_t kind;
};
// Ids must stay unique, since the first match is taken. Keys may repeat: 7544 and 7550 both show
// "AboutToQuit".
constexpr Warning kWarnings[] = {
    {7539, "NotPossibleNow", 4},       {7535, "CannotDeleteProject", 4},  {7541, "NameAlreadyUsed", 4},
    {7537, "CannotPasteSlide", 4},
    {7542, "LeavePaintZone", 4095},    {7544, "AboutToQuit", 4095},
    {7545, "LogOnNewUser", 4095},      {7546, "AboutToCreateNew", 4095},
    {7547, "OpenDifferent", 4095},     {7548, "OpenIdeaMachine", 4095},
    {7549, "AboutToSaveRecord", 4095}, {7550, "AboutToQuit", 4095},
};

const Warning* findWarning(int16_t id) {
    for (const Warning& w : kWarnings)
        if (w.id == id) return &w;
    return nullptr;
}

// The format's first "%@" (or "%s") replaced by the name, as text: the
// name is never read as a format.
std::string withName(std::string format, const std::string& name) {
    // Both marks are two bytes long, so one replace length serves either. "%s" is looked for only
    // when there is no "%@", and a format with neither comes back unchanged.
    size_t at = format.find("%@");
    if (at == std::string::npos) at = format.find("%s");
    if (at != std::string::npos) format.replace(at, 2, name);
    return format;
}

} // namespace

RDlgWarnings::RDlgWarnings(CListener* owner, uint32_t replyId) : RDlgBase(owner, replyId, kTable) {}

int16_t RDlgWarnings::Open(int16_t warningId) {
    const Warning* warning = findWarning(warningId);
    // These three reply kDlgOK when confirmed, the others kConfirm. The alert's kind does not
    // decide it: 7539 has kind 4 as they do, yet replies kConfirm.
    const bool confirmsWithOK = warningId == kCannotDeleteProject || warningId == kNameAlreadyUsed ||
                                warningId == kCannotPasteSlide;
    std::string name;
    // An owner that is null or no RNameHolder leaves the name empty, and the alert is then skipped
    // below.
    if (warningId == kNameAlreadyUsed)
        if (const auto* holder = dynamic_cast<const RNameHolder*>(Owner()))
            name = holder->HeldName();
    if (!warning) {
        // A question nobody asked is not confirmed.
        SetResult(kDlgCancel);
    } else if (warningId == kNameAlreadyUsed && name.empty()) {
        // With no name to put into the text there is no question to show, so it counts as
        // confirmed.
        SetResult(kDlgOK);
    } else {
        tString text;
        GetLocalizedString(text, kTable, warning->key);
        if (warningId == kNameAlreadyUsed) {
            const std::string format = text.cfString() ? text.cfString()->utf8() : std::string();
            const std::string filled = withName(format, name);
            text = tString(filled.c_str(), filled.size());
        }
        // Only 2 and 3 are told apart; any other answer confirms. For 7542 an answer of 1 gives
        // 1702 and 3 gives 1703, while for 7541 an answer of 1 gives kDlgOK.
        const int16_t chosen = VDriverRunAlert(text, warning->kind, 0, nullptr, 0, 0);
        if (chosen == kSecondButton)
            SetResult(kDlgCancel);
        else if (chosen == kThirdButton)
            SetResult(kAlternative);
        else
            SetResult(confirmsWithOK ? kDlgOK : kConfirm);
    }
    // Each branch above has set the result by now, which the reply needs.
    answer();
    return 0;
}

// Through the queue while sound plays (the reply 258 excepted), at once
// without an audio output device.
void RDlgWarnings::answer() {
    if (DlgHost().AudioOutputPresent() && ReplyId() != kImmediateReply)
        PostReply();
    else
        DeliverReply();
}

void RDlgWarnings::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    if (id == uint32_t(kDlgCancel) || id == uint32_t(kDlgOK) || id == uint32_t(kConfirm) ||
        id == uint32_t(kAlternative)) {
        SetResult(int16_t(id));
        PostReply();
        return;
    }
    RDlgBase::ListenToMessage(message, value);
}

// Return and Enter confirm: the last button that confirms.
void RDlgWarnings::pressConfirm() {
    const RButtonArray& buttons = pressable();
    // The test comes before the decrement, so three buttons are visited as 2, 1, 0 and the
    // unsigned index is never used after wrapping.
    for (size_t i = buttons.size(); i-- > 0;) {
        // An empty slot or a button without a hot spot counts as id 0 instead of being read
        // through a null pointer.
        RHotSpotItem* item = buttons[i] ? buttons[i]->HotSpot() : nullptr;
        const int32_t id = item ? item->Message() : 0;
        if (id != kConfirm && id != kDlgOK) continue;
        PressButtonAt(*buttons[i]);
        return;
    }
}

int16_t RDlgWarnings::KeyDown(wkxKeyWord key) {
    const uint8_t code = KeyWordCode(key);
    if (code == kKeyReturn) pressConfirm();
    if (code == kKeyEscape)
        PressHotSpotButton(pressable(), int16_t(pressable().size()), kDlgCancel);
    return 1;
}

int16_t RDlgWarnings::TextInput(int8_t character, const uint16_t*, uint8_t) {
    const uint8_t c = uint8_t(character);
    if (c == kCharEnter || c == kKeyReturn) pressConfirm();
    if (c == kKeyEscape) PressHotSpotButton(pressable(), int16_t(pressable().size()), kDlgCancel);
    return 1;
}

int16_t RDlgWarnings::MouseDown(int16_t button, int32_t point, int16_t doubleClick,
                                int32_t tripleClick) {
    // Once a caller has given its own buttons, the press goes to their lists alone and the base
    // class does not hear of it.
    if (alternate_.empty()) return RDlgBase::MouseDown(button, point, doubleClick, tripleClick);
    GiveToButtonLists(alternate_, [&](RHotSpotList& list) {
        list.MouseDown(button, point, doubleClick, tripleClick);
    });
    return 1;
}

int16_t RDlgWarnings::MouseUp(int16_t button, int32_t point) {
    if (alternate_.empty()) return RDlgBase::MouseUp(button, point);
    GiveToButtonLists(alternate_, [&](RHotSpotList& list) { list.MouseUp(button, point); });
    return 1;
}

int16_t RDlgWarnings::MouseMoved(int16_t part, int32_t point) {
    // Unlike presses and releases, moves bypass the base class even when the dialog's own buttons
    // are in use.
    GiveToButtonLists(pressable(), [&](RHotSpotList& list) { list.MouseMoved(part, point); });
    return 1;
}

} // namespace Pictorion
