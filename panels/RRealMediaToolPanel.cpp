/*
 * Leads from a chosen mode and kind to a strip of items, and from an item to a tool. OpenMode
 * takes away the old tool and strip, loads the kind buttons and builds a new strip, whose picks
 * come back through ListenToMessage to chooseItem. The mode in mState selects the current kind and
 * the kind selects an entry of item, so the state has to be updated before OpenMode runs.
 * Restoring posts the saved choices as messages to the panel itself.
 */
#include "panels/RRealMediaToolPanel.h"
#include "panels/RScrollSubPanels.h"

#include "paintzone/PaintZoneServices.h"
#include "paintzone/easel/RStandInToolPanel.h"

#include "paintzone/easel/REasel.h"

#include "interface/buttons/RButton.h"
#include "interface/hotspots/RHotSpotItem.h"
#include "interface/scrollers/RScroller.h"
#include "painting/manager/RToolMgr.h"
#include "platform/core/Log.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

RRealMediaToolPanel::tRealMediaSaveData RRealMediaToolPanel::Defaults() {
    tRealMediaSaveData d{};
    d.mode = 0;
    d.sizeIndex = 1;
    d.brushKind = RBrushSubPanel::kBrushes;
    d.voiceKind = RVoiceSubPanel::kVoice;
    d.rollerKind = 18007;
    return d;
}

RRealMediaToolPanel::RRealMediaToolPanel(IEaselView* easel)
    : RToolPanel(easel), mState(Defaults()) {
    SetName(kContentFile);
}

RRealMediaToolPanel::~RRealMediaToolPanel() {
    SaveSettings();
    // The strip's tool goes before the strip.
    DisposeTool();
    mSubPanel.reset();
    mSizeButtons.clear();
    mKindButtons.clear();
    DestroyButtons(Buttons());
    // Unloaded after the buttons that show these pictures are gone, and only if Open managed to
    // load them.
    if (mAnimationLoaded) vdAnimUnload(kAnimation);
}

// Kinds are numbered in pairs by mode: 0 and 1 for brushes, 2 and 3 for voice, 4 and 5 for rollers
// and sprays. The index selects the saved entry in item and, below 4, the first tool id in
// chooseItem, so a new order here would mix up both.
int RRealMediaToolPanel::KindIndex(int16_t kind) {
    switch (kind) {
    case RBrushSubPanel::kBrushes: return 0;
    case RBrushSubPanel::kWackyBrushes: return 1;
    case RVoiceSubPanel::kVoice: return 2;
    case RVoiceSubPanel::kHandsFree: return 3;
    case 18007: return 4;
    case 18008: return 5;
    default: return -1;
    }
}

int16_t RRealMediaToolPanel::currentKind() const {
    switch (mState.mode) {
    case 1: return mState.voiceKind;
    case 2: return mState.rollerKind;
    default: return mState.brushKind;
    }
}

int16_t RRealMediaToolPanel::Open() {
    RToolPanel::Open();
    mAnimationLoaded = vdAnimLoad(kAnimation, kImageCount, 0, false, -1) >= 0;
    ShowCard(RScrollToolPanel::kSixCellCard);
    LoadButtons(kModeButtons);
    LoadButtonsInto(kBrushKindButtons, &mKindButtons, &mKindButtonCount);
    LoadButtonsInto(kSizeButtons, &mSizeButtons, &mSizeButtonCount);
    RestoreSettings();
    return 0;
}

int16_t RRealMediaToolPanel::RestoreSettings() {
    if (RPanel::RestoreSettings() != 0) return 1;
    Prefs prefs(kSection);
    int16_t* values = prefs.GetValues();
    if (!values) return 0;
    tRealMediaSaveData loaded{};
    // The struct is filled as a plain array of int16_t, so its fields must keep that type and
    // their order; SaveSettings writes them back the same way.
    std::copy(values, values + prefs.GetValueCount(), reinterpret_cast<int16_t*>(&loaded));
    // A stored mode of -1 replaces the whole record with the defaults, items included.
    mState = loaded.mode == -1 ? Defaults() : loaded;
    // Values out of their range (an edited file) fall back to the defaults'.
    const tRealMediaSaveData d = Defaults();
    if (mState.mode < 0 || mState.mode > 2) mState.mode = d.mode;
    if (mState.sizeIndex < 0 || mState.sizeIndex > 2) mState.sizeIndex = d.sizeIndex;
    // Each kind must lie in its own mode's pair. The -1 that KindIndex gives for an unknown kind
    // fails these tests too, so afterwards the current kind has a valid index into item.
    if (KindIndex(mState.brushKind) < 0 || KindIndex(mState.brushKind) > 1)
        mState.brushKind = d.brushKind;
    if (KindIndex(mState.voiceKind) < 2 || KindIndex(mState.voiceKind) > 3)
        mState.voiceKind = d.voiceKind;
    if (KindIndex(mState.rollerKind) < 4) mState.rollerKind = d.rollerKind;
    // The mode message has to be handled before the item message, because OpenMode builds the
    // strip that SelectItem then works on. The item is read now, from the restored mode and kind,
    // not when its message arrives.
    PostToListener(this, kSizeMessage, nullptr, int16_t(mState.sizeIndex + 1));
    pressButton(mSizeButtons, size_t(mState.sizeIndex));
    PostToListener(this, kModeBrushes + uint32_t(mState.mode), nullptr, 0);
    pressButton(Buttons(), size_t(mState.mode));
    PostToListener(this, RScrollToolPanel::kSelectItem, nullptr,
                   mState.item[KindIndex(currentKind())]);
    return 0;
}

int16_t RRealMediaToolPanel::SaveSettings() {
    if (RPanel::SaveSettings() != 0) return 1;
    Prefs prefs(kSection);
    int16_t* values = prefs.GetValues();
    if (!values) return 0;
    const auto* state = reinterpret_cast<const int16_t*>(&mState);
    std::copy(state, state + prefs.GetValueCount(), values);
    prefs.Save();
    return 0;
}

void RRealMediaToolPanel::pressButton(RButtonArray& buttons, size_t index) {
    if (index < buttons.size() && buttons[index])
        buttons[index]->OnHotSpotEvent(RButton::kEventSelect, 1);
}

void RRealMediaToolPanel::showSizes(bool shown) {
    for (auto& button : mSizeButtons) {
        if (!button) continue;
        if (shown)
            button->Show(1);
        else
            button->Hide();
    }
}

void RRealMediaToolPanel::SetSizeHelp(int16_t helpId) {
    for (auto& button : mSizeButtons)
        if (button && button->HotSpot()) button->HotSpot()->SetHelpIds(helpId, helpId);
}

// The mode and kind in mState must already match modeMessage, since the item and the kind button
// to press are taken from there. The tool goes before the strip because a spray gun may have been
// given a pointer to a record inside the strip.
void RRealMediaToolPanel::OpenMode(uint32_t modeMessage) {
    DisposeTool();
    mSubPanel.reset();
    const int16_t help = modeMessage == kModeVoice     ? kVoiceHelp
                         : modeMessage == kModeRollers ? kRollersHelp
                                                       : kBrushesHelp;
    // The help tells of the mode shown.
    if (RPaintZoneServices* services = GetPaintZoneServices())
        services->SetHelpPanelIds(kHelpPanel, help);
    const int16_t item = mState.item[KindIndex(currentKind())];
    if (modeMessage == kModeRollers) {
        showSizes(false);
        LoadButtonsInto(kRollerKindButtons, &mKindButtons, &mKindButtonCount);
        const bool roller = mState.rollerKind == RRollerSubPanel::kKind;
        pressButton(mKindButtons, roller ? 0 : 1);
        std::unique_ptr<RPictureSubPanel> strip;
        if (roller) {
            strip = std::make_unique<RRollerSubPanel>(this);
            // The roller is the strip's own tool: the tool manager hears it.
            if (auto* easel = dynamic_cast<REasel*>(Easel()))
                if (RToolMgr* manager = easel->GetToolManager()) strip->AddListener(manager);
        } else {
            strip = std::make_unique<RSpraySubPanel>(this);
        }
        // Lets the strip's broadcasts of a chosen roller, a chosen spray or its pictures reach
        // ListenToMessage.
        strip->AddListener(this);
        strip->SetCanvasRect(CanvasRect());
        RPictureSubPanel* shown = strip.get();
        // The strip must be in mSubPanel before SelectImage: the spray strip calls ListenToMessage
        // directly while it opens, and its request for a spray gun is recognised only if the
        // sender is mSubPanel.
        mSubPanel = std::move(strip);
        shown->SelectImage(item);
        Broadcast(kSetCursor, nullptr, kRollerCursor);
        return;
    }
    showSizes(true);
    std::unique_ptr<RScrollToolPanel> strip;
    if (modeMessage == kModeVoice) {
        LoadButtonsInto(kVoiceKindButtons, &mKindButtons, &mKindButtonCount);
        pressButton(mKindButtons, mState.voiceKind == RVoiceSubPanel::kVoice ? 0 : 1);
        strip = std::make_unique<RVoiceSubPanel>(this, mState.voiceKind);
    } else {
        LoadButtonsInto(kBrushKindButtons, &mKindButtons, &mKindButtonCount);
        pressButton(mKindButtons, mState.brushKind == RBrushSubPanel::kBrushes ? 0 : 1);
        strip = std::make_unique<RBrushSubPanel>(this, mState.brushKind);
    }
    pressButton(mSizeButtons, size_t(mState.sizeIndex));
    strip->SetCanvasRect(CanvasRect());
    strip->OpenScroller(RScrollToolPanel::kSixCellLayout, item);
    mSubPanel = std::move(strip);
    const bool voice = modeMessage == kModeVoice;
    Broadcast(kSetCursor, nullptr, voice ? kVoiceCursor : kBrushCursor);
    SetSizeHelp(voice ? kVoiceSizeHelp : kBrushSizeHelp);
}

void RRealMediaToolPanel::chooseItem(int16_t n, void* data) {
    // Here n is not stored as the kind's item; that happens when kSprayChosen or kRollerChosen
    // arrives. A data value of 1 means the strip supplies the tool, so this panel only drops the
    // one it holds.
    if (mState.mode == 2) {
        // The roller makes its own tool; the spray strip asks for the
        // spray gun by its id.
        DisposeTool();
        if (data != reinterpret_cast<void*>(uintptr_t(1))) ChooseTool(n);
        return;
    }
    const int16_t kind = currentKind();
    const int index = KindIndex(kind);
    // Stored before the tool is built, so the choice is remembered even when ChooseTool fails.
    mState.item[index] = n;
    // Each kind has its own run of tool ids: item 3 of the voice kind, index 2, is tool 45 + 3 =
    // 48. The rollers mode has returned above, so index is 0 to 3 and stays inside the table.
    static constexpr int16_t kFirstTool[] = {0, 20, 45, 55};
    if (!ChooseTool(int16_t(kFirstTool[index] + n))) return;
    // The voice and hands-free brushes listen to the microphone.
    if (index >= 2) RStandInToolPanel::TellWhenNoMicrophone();
}

void RRealMediaToolPanel::ListenToMessage(RMessage& message, int value) {
    const uint32_t id = message.messageId;
    // Only picks from the current strip count. Masking off the double-click bit makes a double
    // click act as a pick too.
    if (mSubPanel && message.sender == mSubPanel.get() &&
        (id & ~RScroller::kDoubleClickBit) == RScroller::kItemPicked) {
        chooseItem(int16_t(message.value), message.data);
        return;
    }
    switch (id) {
    case kModeBrushes:
    case kModeVoice:
    case kModeRollers:
        mState.mode = int16_t(id - kModeBrushes);
        OpenMode(id);
        return;
    case RBrushSubPanel::kBrushes:
    case RBrushSubPanel::kWackyBrushes:
        // A kind also settles the mode, so that currentKind agrees with the message passed to
        // OpenMode.
        mState.brushKind = int16_t(id);
        mState.mode = 0;
        OpenMode(kModeBrushes);
        return;
    case RVoiceSubPanel::kVoice:
    case RVoiceSubPanel::kHandsFree:
        mState.voiceKind = int16_t(id);
        mState.mode = 1;
        OpenMode(kModeVoice);
        return;
    case RRollerSubPanel::kKind:
    case RSpraySubPanel::kKind:
        mState.rollerKind = int16_t(id);
        mState.mode = 2;
        OpenMode(kModeRollers);
        return;
    case kSprayPictures:
        // The pictures are dropped when mTool is not a spray gun. A message without a record gives
        // the gun animation -1 and a null record.
        if (auto* gun = dynamic_cast<RSprayGun*>(mTool.get())) {
            auto* pictures = static_cast<tSprayPictures*>(message.data);
            gun->SetPictures(pictures ? pictures->animationId : int16_t(-1), message.value);
            gun->SetPictureRecord(pictures);
        }
        return;
    case kSprayChosen:
    case kRollerChosen:
        // Outside the rollers mode currentKind names a brush or voice kind, whose remembered item
        // would be overwritten.
        if (mState.mode == 2 && message.value >= 0) mState.item[KindIndex(currentKind())] = message.value;
        return;
    case kColourUpdate:
        if (mSubPanel) mSubPanel->ListenToMessage(message, value);
        return;
    case kSizeMessage:
        if (message.value < 1 || message.value > 3) return;
        mState.sizeIndex = int16_t(message.value - 1);
        mToolOptions.sizeSelector = float(message.value);
        Broadcast(RToolMgr::kChangeMessage, &mToolOptions);
        plat::logf(plat::LogLevel::Info, "panel: size %d", int(message.value));
        return;
    case RScrollToolPanel::kSelectItem:
        // The cast also gives null for an empty mSubPanel, and the message then does nothing.
        if (auto* strip = dynamic_cast<RScrollToolPanel*>(mSubPanel.get()))
            strip->SelectItem(int16_t(message.value));
        return;
    default:
        RToolPanel::ListenToMessage(message, value);
    }
}

} // namespace Pictorion
