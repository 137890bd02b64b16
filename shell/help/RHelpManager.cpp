/*
 * Routes help messages to the coach and the two handlers, and puts the hint and help balloons on
 * the stage. Items register here and stay in lists, so that a handler made later can take them
 * over. Starting an item creates a sprite and records its id and its item in the shared HelpState,
 * where the draw callbacks find what to draw; stopping the item deletes the sprite and clears
 * those fields. Start and StartExtendedHelp load the content first, since the balloons are built
 * from it.
 */
#include "shell/help/RHelpManager.h"
#include "shell/help/RHelpHost.h"
#include "shell/help/RHelpState.h"
#include "shell/help/RScriptComposer.h"

#include "audio/RAppleSpeechHandler.h"
#include "framework/cursors/CMCursorManager.h"
#include "framework/cursors/dcCursor.h"
#include "framework/drawing/dcDraw.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/ports.h"
#include "framework/graphics/dcText.h"
#include "interface/modules/IEaselView.h"
#include "platform/core/Log.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <algorithm>

namespace Pictorion {

namespace {

// Centred across and down.
constexpr uint16_t kCentred = 34;
constexpr uint32_t kExtendedSpriteFlags = 0;

// The help's texts: dark blue, centred, in the help font (without one, in
// the port's font).
void drawHelpText(const dcRect& r, uint32_t font, const std::string& text) {
    dcPort* port = dcCurrentPort();
    if (text.empty() || !port) return;
    // The -1 marks that no font was set, so the last line has nothing to put back.
    const int32_t previousFont = font ? dcSetFont(font) : -1;
    const dcColor blue = dcColorFromRGB(0, 0, 155);
    const dcColor previousPen = dcSetPenColor(blue);
    const dcColor previousFore = port->setForeColor(blue);
    dcDrawText(r, kCentred, text.c_str(), -1, 0);
    port->setForeColor(previousFore);
    dcSetPenColor(previousPen);
    if (previousFont >= 0) dcSetFont(uint32_t(previousFont));
}

// The hint balloon: its images, then the hint in the text box.
void drawHintBalloon(vObject* sprite) {
    voDrawImages(sprite);
    // Looked up at each draw; before StartAutoHelp has recorded the item, or after StopAutoHelp,
    // it is null and only the images are drawn.
    RAutoHelpItem* item = HelpState().hintItem;
    if (item && !item->hintText.empty())
        drawHelpText(item->textRect, GetAutoHelpFont(), item->hintText);
}

// The composed balloon: its frames, then the help text on the shape frame.
void drawExtendedBalloon(vObject* sprite) {
    voDrawImages(sprite);
    const RHelpState& s = HelpState();
    // The text box is kept relative to the sprite, so it follows the balloon's position: with
    // bounds.left 100, extendedTextLeft 12 and extendedTextWidth 80 it runs from 112 to 192.
    const int16_t left = int16_t(sprite->bounds.left + s.extendedTextLeft);
    const int16_t top = int16_t(sprite->bounds.top + s.extendedTextTop);
    drawHelpText({left, top, int16_t(left + s.extendedTextWidth), int16_t(top + s.extendedTextHeight)},
                 GetExtendedHelpFont(), s.extendedText);
}

// Event callback of the hint balloon; it ignores whatever arrives.
void noEvent(vObject*, int16_t) {}

void setArrowCursor() {
    dcSetCursor(dcCursorNumber(dcCursorArrow), nullptr, nullptr, kCMContentRegion);
}

// Keeps the order of registration; adding the same pointer again changes nothing.
template <class Item> void addOnce(std::vector<Item*>& items, Item* item) {
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

} // namespace

RHelpManager::RHelpManager() {
    previous_ = SetHelpRegistry(this);
}

// The balloons go with their handlers before their pictures do.
RHelpManager::~RHelpManager() {
    coach_.reset();
    autoHelp_.reset();
    extendedHelp_.reset();
    UnloadHelpContent();
    // The earlier registry comes back only if this one is still installed, so a registry set later
    // is not displaced.
    if (GetHelpRegistry() == this) SetHelpRegistry(previous_);
}

void RHelpManager::Start() {
    LoadAutoHelpContent();
    coach_ = std::make_unique<RCoach>([this] { LoadExtendedHelpContent(); });
    coach_->Start();
    RMessage reload(kMsgAutoHelpReload, nullptr, 0);
    // Handed straight to the handler, since ListenToMessage would drop a reload while the help
    // mode is on. Fetching the handler creates it if needed, with the items registered so far.
    GetAutoHelpHandler()->ListenToMessage(reload, 0);
}

// The item lists, the loaded content and the extended help handler stay, so a later Start can
// rebuild the auto-help handler with the same items.
void RHelpManager::Stop() {
    coach_.reset();
    autoHelp_.reset();
}

RAutoHelpHandler* RHelpManager::GetAutoHelpHandler() {
    if (!autoHelp_) {
        autoHelp_ = std::make_unique<RAutoHelpHandler>();
        for (RAutoHelpItem* item : autoItems_)
            autoHelp_->AddItem(item);
    }
    return autoHelp_.get();
}

// Returns null when there is no handler and create is false, so such callers must check the
// result.
RExtendedHelpHandler* RHelpManager::GetExtendedHelpHandler(bool create) {
    if (!extendedHelp_ && create) {
        extendedHelp_ = std::make_unique<RExtendedHelpHandler>();
        for (RExtendedHelpItem* item : extendedItems_)
            extendedHelp_->AddItem(item);
    }
    return extendedHelp_.get();
}

bool RHelpManager::IsHelpModeOn() const {
    return extendedHelp_ && extendedHelp_->IsActive();
}

void RHelpManager::StartExtendedHelp() {
    LoadExtendedHelpContent();
    // With no items registered a handler is not created just for this, but one that already exists
    // is still started.
    if (RExtendedHelpHandler* handler = GetExtendedHelpHandler(!extendedItems_.empty()))
        handler->Start();
}

void RHelpManager::StopExtendedHelp() {
    if (extendedHelp_) extendedHelp_->Stop();
}

bool RHelpManager::IsExtendedHelpEnabled() const {
    return extendedHelp_ && extendedHelp_->IsEnabled();
}

void RHelpManager::ListenToMessage(RMessage& message, int value) {
    switch (message.messageId) {
    case kMsgCoachRestart:
    case kMsgCoachSkipOnce:
    case kMsgCoachOff:
    case kMsgCoachOn:
        // Notices that come during the help mode are dropped, not queued. RExtendedHelpHandler
        // therefore sends its own while its mode flag is off.
        if (coach_ && !IsHelpModeOn()) coach_->ListenToMessage(message, value);
        return;
    case kMsgAutoHelpReload:
    case kMsgAutoHelpSuspend:
    case kMsgAutoHelpResumeHints:
    case kMsgAutoHelpToggle:
        if (autoHelp_ && !IsHelpModeOn()) autoHelp_->ListenToMessage(message, value);
        return;
    case kMsgAutoHelpEnable:
        // Passed on even during the help mode, and the handler is created if there is none, so
        // that the setting has somewhere to go.
        GetAutoHelpHandler()->ListenToMessage(message, value);
        return;
    case kMsgHelpLayers:
        if (autoHelp_) autoHelp_->SortByLayer();
        if (extendedHelp_) extendedHelp_->SortByLayer();
        return;
    case kMsgCoachEnable:
        if (coach_) coach_->ListenToMessage(message, value);
        return;
    case kMsgExtendedHelpEnable:
        if (extendedHelp_) extendedHelp_->SetEnabled(message.value != 0);
        return;
    default:
        return;
    }
}

// ---- content ----

void RHelpManager::LoadAutoHelpContent() {
    RHelpState& s = HelpState();
    // Makes repeated calls do nothing until UnloadHelpContent clears the flag.
    if (s.autoHelpLoaded) return;
    s.autoHelpLoaded = true;
    HelpHost().OpenContentFile("AutoHelp");
    vdAnimLoad(kHelpBalloonBase, -1, 0, false, -1);
}

void RHelpManager::LoadExtendedHelpContent() {
    RHelpState& s = HelpState();
    RHelpHost& host = HelpHost();
    if (!s.easelHelpLoaded) {
        s.easelHelpLoaded = true;
        host.OpenContentFile("EaselHelp");
        vdAnimLoad(kExtendedHelpAnimation, -1, 0, false, -1);
    }
    // Has its own flag because the picker may become current later: a first call elsewhere opens
    // just EaselHelp, and a later one with the picker current adds PickerHelp.
    if (!s.pickerHelpLoaded && host.IsPickerCurrent()) {
        s.pickerHelpLoaded = true;
        host.OpenContentFile("PickerHelp");
    }
}

void RHelpManager::UnloadHelpContent() {
    RHelpState& s = HelpState();
    RHelpHost& host = HelpHost();
    if (s.autoHelpLoaded) {
        // Reverse of the loading order: the animation goes before its content file is closed.
        vdAnimUnload(kHelpBalloonBase);
        host.CloseContentFile("AutoHelp");
    }
    if (s.pickerHelpLoaded) host.CloseContentFile("PickerHelp");
    if (s.easelHelpLoaded) {
        vdAnimUnload(kExtendedHelpAnimation);
        host.CloseContentFile("EaselHelp");
    }
    s.autoHelpLoaded = s.easelHelpLoaded = s.pickerHelpLoaded = false;
}

// ---- the registry ----

void RHelpManager::Register(RAutoHelpItem* item) {
    addOnce(autoItems_, item);
    if (autoHelp_) autoHelp_->AddItem(item);
}

void RHelpManager::Unregister(RAutoHelpItem* item) {
    // Must come before the item is forgotten, or HelpState would keep pointing at an item that its
    // owner may be about to delete.
    if (HelpState().hintItem == item) StopAutoHelp(*item);
    std::erase(autoItems_, item);
    if (autoHelp_) autoHelp_->RemoveItem(item);
}

void RHelpManager::Register(RExtendedHelpItem* item) {
    addOnce(extendedItems_, item);
    GetExtendedHelpHandler(true)->AddItem(item);
}

void RHelpManager::Unregister(RExtendedHelpItem* item) {
    // Closes the item's balloon while HelpState still refers to a live item.
    if (HelpState().extendedItem == item) StopExtendedHelp(*item);
    std::erase(extendedItems_, item);
    if (extendedHelp_) extendedHelp_->RemoveItem(item);
}

// Does not sort here; ListenToMessage re-sorts both handlers when it receives this message.
void RHelpManager::LayerChanged() {
    HelpHost().SendToApplication(kMsgHelpLayers, 0);
}

dcRect RHelpManager::LayoutRect() {
    return HelpHost().LayoutRect();
}

bool RHelpManager::StartAutoHelp(RAutoHelpItem& item) {
    RHelpState& s = HelpState();
    // One hint balloon at a time: the current one has to be stopped before another item can start.
    if (s.hintBalloon) return false;
    item.hintText = HelpText("HintStrings", item.helpId, item.hintText);
    // An area whose help id has no hint shows nothing, not an empty balloon.
    if (item.hintText.empty()) return false;
    if (!item.PlaceBalloon(item.rect)) return false;
    const int16_t id = voCreateWithCallback(kHintSpriteFlags, item.balloonImage, nullptr, nullptr,
                                            nullptr, drawHintBalloon);
    // HelpState is written only after the sprite is found and inserted, so a failed start records
    // neither a balloon nor an item.
    vObject* sprite = id > 0 ? voFindById(id) : nullptr;
    if (!sprite) return false;
    voSetEventCallbacks(sprite, noEvent, nullptr);
    voInsertFront(sprite);
    s.hintBalloon = id;
    s.hintItem = &item;
    plat::logf(plat::LogLevel::Info, "help: hint %d shown in balloon %d", int(item.helpId),
               int(item.balloonImage));
    // The timer gets the delay times 1000, so a speakingDelay of 2 starts it with 2000.
    // StopAutoHelp stops it again.
    if (s.speaking)
        item.SpeakingTimer().Start(uint32_t(s.speakingDelay * 1000), 0, nullptr, 0);
    return true;
}

void RHelpManager::StopAutoHelp(RAutoHelpItem& item) {
    RHelpState& s = HelpState();
    // The timer stops even if another item's hint is showing; closing the balloon is left to the
    // item that owns it.
    if (item.HasSpeakingTimer()) item.SpeakingTimer().Stop();
    if (s.hintItem != &item) return;
    if (s.hintBalloon) voDelete(&s.hintBalloon);
    s.hintBalloon = 0;
    s.hintItem = nullptr;
    item.hintText.clear();
}

void RHelpManager::SpeakHint(RAutoHelpItem& item) {
    RHelpState& s = HelpState();
    RHelpHost& host = HelpHost();
    // A late call for an item whose balloon has gone, or has been replaced by another item's, says
    // nothing.
    if (s.hintItem != &item || !s.hintBalloon) return;
    if (!host.IsSpeechAvailable() || host.IsRecording()) return;
    StopSpeaking(item);
    RAppleSpeechHandler* voice = RAppleSpeechHandler::Get();
    if (item.hintText.empty() || !voice || voice->IsSpeaking()) return;
    // The voice is given a pointer into this shared copy, not into hintText, which StopAutoHelp
    // clears when the balloon closes. StopSpeaking halts the voice before it clears the copy.
    s.speechText = item.hintText;
    voice->Speak(s.speechText.c_str(), int32_t(s.speechText.size()), 1, 0, 1, 1, nullptr);
}

void RHelpManager::StopSpeaking(RAutoHelpItem&) {
    if (RAppleSpeechHandler::Exists()) {
        RAppleSpeechHandler* voice = RAppleSpeechHandler::Get();
        if (voice->IsSpeaking()) voice->StopSpeaking();
    }
    HelpState().speechText.clear();
}

bool RHelpManager::StartExtendedHelp(RExtendedHelpItem& item) {
    RHelpState& s = HelpState();
    // Repeated starts of the item already showing keep its balloon instead of composing it again.
    // A different item's balloon is closed first, because HelpState holds just one.
    if (s.extendedItem == &item && s.extendedBalloon) return true;
    if (s.extendedItem) StopExtendedHelp(*s.extendedItem);
    // The composer is given the same kExtendedHelpBalloon number the sprite is created from, so it
    // has to run before the sprite is made. If it fails, the previous balloon is already gone and
    // none is shown.
    RScriptComposer composer(item.helpId, item.rect, kExtendedHelpBalloon);
    if (!composer.Compose()) return false;
    const int16_t id = voCreateWithCallback(kExtendedSpriteFlags, kExtendedHelpBalloon, nullptr,
                                            nullptr, nullptr, drawExtendedBalloon);
    vObject* sprite = id > 0 ? voFindById(id) : nullptr;
    if (!sprite) return false;
    voInsertFront(sprite);
    s.extendedBalloon = id;
    s.extendedItem = &item;
    plat::logf(plat::LogLevel::Info, "help: help balloon %d shown", int(item.helpId));
    // Needs both a handler and a loaded cursor; otherwise the pointer keeps its present shape.
    if (extendedHelp_ && extendedHelp_->GetHelpCursor())
        dcSetCursor(extendedHelp_->GetHelpCursor(), nullptr, nullptr, kCMContentRegion);
    if (IEaselView* easel = HelpHost().CurrentEasel()) easel->TellToolManager(kMsgToolsClick);
    return true;
}

void RHelpManager::StopExtendedHelp(RExtendedHelpItem& item) {
    RHelpState& s = HelpState();
    // An item that does not own the balloon cannot close it, so a late stop leaves its successor's
    // alone.
    if (s.extendedItem != &item) return;
    if (s.extendedBalloon) {
        voDelete(&s.extendedBalloon);
        // Takes back the help cursor set with the balloon; the next balloon sets it again.
        setArrowCursor();
    }
    s.extendedBalloon = 0;
    s.extendedItem = nullptr;
}

} // namespace Pictorion
