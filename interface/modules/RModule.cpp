/*
 * Gives a screen its shared base: a content file, a hot-spot list and buttons, with neutral
 * answers for hooks a screen does not override. Open has to come before LoadButtons, since the
 * buttons are tied to the hot-spot list Open makes. Content files and alerts go through the Screen
 * functions, so this code also runs with no services installed.
 */
#include "interface/modules/RModule.h"

#include "framework/events/wkxEventLoop.h"
#include "framework/graphics/InterfaceServices.h"
#include "interface/hotspots/RHotSpotList.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

namespace Pictorion {

RModule::RModule(const char* name) : RSender(kSenderId), name_(name ? name : "", 0) {}

RModule::~RModule() {
    // The buttons were loaded with a pointer to the hot-spot list, so they go while it still
    // exists.
    DestroyButtons(buttons_);
    buttonCount_ = 0;
    if (contentOpen_) {
        vdAnimUnload(screenId_);
        ScreenCloseContent(name_.cString());
    }
    hotSpots_.reset();
}

void RModule::ListenToMessage(RMessage&, int) {}

int16_t RModule::Open() {
    if (ScreenOpenContent(name_.cString()) != 0) {
        ScreenAlert(kAlertResourceNotFound);
        return 1;
    }
    hotSpots_ = ScreenHotSpotList(this);
    return 0;
}

int16_t RModule::FindButton(int16_t bitmapId) {
    return FindButtonByBitmap(buttons_, bitmapId);
}

RHotSpotList* RModule::GetHotSpotList() {
    return hotSpots_.get();
}

int16_t RModule::RequestQuit() {
    wkxRequestQuit();
    return 1;
}

int16_t RModule::OpenFile(const fileSpec&) {
    return 0;
}

int16_t RModule::Print() {
    return 0;
}

plat::OSStatus RModule::HandleCarbonEvent(plat::CarbonEvent&) {
    return plat::kEventNotHandled;
}

int16_t RModule::UpdateCommandStatus(const plat::HICommand&) {
    return 0;
}

int16_t RModule::ReservedHook() {
    return 0;
}

int16_t RModule::PageSetup() {
    return 0;
}

int16_t RModule::LoadButtons(int16_t id, int16_t refresh) {
    int16_t count = buttonCount_;
    buttons_ = ScreenButtons(this, hotSpots_.get(), &count, id);
    // A missing resource leaves count as passed in, the old buttonCount_, so an empty result sets
    // 0 instead of keeping that number.
    buttonCount_ = buttons_.empty() ? 0 : count;
    for (const auto& b : buttons_)
        b->Draw();
    if (refresh) vdScreenUpdate(true);
    return 0;
}

void RModule::DrawBackdrop(const char* contentName, int16_t backdropId) {
    ScreenOpenContent(contentName);
    vdDrawBackdrop(screenId_, backdropId);
    ScreenCloseContent(contentName);
}

RButton* RModule::Button(int16_t index) const {
    // FindButton's -1 may be passed straight in and gives nullptr.
    if (index < 0 || size_t(index) >= buttons_.size()) return nullptr;
    return buttons_[size_t(index)].get();
}

} // namespace Pictorion
