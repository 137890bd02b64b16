/*
 * Runs the life of a panel beside the canvas: Open makes the hot-spot list and opens the content
 * file, button loading fills the panel from a resource, and a frame maker can come and go while
 * the panel is up. Buttons and frame maker are both given the hot-spot list, so Open comes first
 * and the destructor removes the list after them. Hooks with nothing to do here answer 0 or null
 * for derived panels to override.
 */
#include "interface/panels/RPanel.h"
#include "interface/hotspots/RHotSpotList.h"

#include "vdriver/vObject.h"

namespace Pictorion {

namespace {
int16_t gLibraryPanelValues[2] = {0, 0};
} // namespace

void SetLibraryPanelValues(int16_t first, int16_t second) {
    gLibraryPanelValues[0] = first;
    gLibraryPanelValues[1] = second;
}

int16_t LibraryPanelValue(int which) {
    // Any index but 0 and 1 answers 0 instead of reading past the pair.
    return which == 0 || which == 1 ? gLibraryPanelValues[which] : 0;
}

RPanel::RPanel(IEaselView* easel, uint32_t senderId) : RSender(senderId), easel_(easel) {}

RPanel::~RPanel() {
    frameMaker_.reset();
    DestroyButtons(buttons_);
    buttonCount_ = 0;
    while (!unclaimed_.empty()) {
        DestroyButtons(unclaimed_.back());
        unclaimed_.pop_back();
    }
    hotSpots_.reset();
    if (spriteId_ != 0) voDelete(&spriteId_);
    spriteId_ = 0;
    if (!name_.isEmpty()) ScreenCloseContent(name_.cString());
}

void RPanel::ListenToMessage(RMessage&, int) {}

int16_t RPanel::Open() {
    hotSpots_ = ScreenHotSpotList(this);
    if (!name_.isEmpty()) ScreenOpenContent(name_.cString());
    editedIndex_ = -1;
    opened_ = 1;
    return 0;
}

void RPanel::SetEnabled(int16_t value) {
    if (hotSpots_) {
        if (value) {
            hotSpots_->RestartHover();
        } else {
            hotSpots_->ResetCurrentItem();
            hotSpots_->StopAnimations();
        }
    }
    enabled_ = value;
}

int16_t RPanel::IsEnabled() {
    return enabled_;
}

void RPanel::CreateFrameMaker() {
    if (!easel_) return;
    // The old frame maker goes first; assignment alone would build the new one while the old still
    // existed.
    frameMaker_.reset();
    frameMaker_ = easel_->NewFrameMaker(this, hotSpots_.get());
    if (frameMaker_) frameMaker_->RegisterInput();
}

int16_t RPanel::DeleteFrameMaker() {
    if (!frameMaker_) return 0;
    frameMaker_.reset();
    return 1;
}

int16_t RPanel::EndObjectEdit() {
    return 0;
}

RPanel* RPanel::GetSubPanel() {
    return nullptr;
}

void RPanel::ReloadContent() {}
void RPanel::ReleaseContent() {}
void RPanel::UpdateButtonStates() {}

int16_t RPanel::LoadButtons(int16_t id) {
    return LoadButtonsInto(id, &buttons_, &buttonCount_);
}

int16_t RPanel::LoadButtonsInto(int16_t id, RButtonArray* buttons, int16_t* count) {
    int16_t loaded = 0;
    RButtonArray made = ScreenButtons(this, hotSpots_.get(), &loaded, id);
    // Leaves before touching the caller's array or count, so a missing resource keeps the buttons
    // already there.
    if (made.empty()) return 1;
    for (const auto& b : made)
        b->Draw();
    if (count) *count = loaded;
    if (buttons) {
        // The new buttons are already made and drawn here, so both sets exist until this line.
        DestroyButtons(*buttons);
        *buttons = std::move(made);
    } else {
        unclaimed_.push_back(std::move(made));
    }
    return 0;
}

int16_t RPanel::RestoreSettings() {
    return 0;
}

int16_t RPanel::SaveSettings() {
    return 0;
}

int16_t RPanel::FindButton(int16_t bitmapId) {
    return FindButtonByBitmap(buttons_, bitmapId);
}

RButton* RPanel::Button(int16_t index) const {
    if (index < 0 || size_t(index) >= buttons_.size()) return nullptr;
    return buttons_[size_t(index)].get();
}

} // namespace Pictorion
