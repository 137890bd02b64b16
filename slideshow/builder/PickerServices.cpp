// The builder's answers: the portfolio's slide show (also while the easel
// or the player is current), and the builder and its strip while it is
// open.

#include "documents/users/CurrentUser.h"
#include "documents/users/RPortfolio.h"
#include "interface/scrollers/RBMOBitmapScroller.h"
#include "paintzone/PaintZoneServices.h"
#include "slideshow/builder/RPicker.h"
#include "slideshow/document/RDocument.h"

namespace Pictorion {

namespace {

class PickerServices final : public RSlideShowBuilderServices {
  public:
    RSlideShowDocument* CurrentSlideShow() override {
        auto* user = dynamic_cast<RPortfolio*>(GetCurrentUser());
        return user ? dynamic_cast<RDocument*>(user->GetDocument()) : nullptr;
    }
    CListener* CurrentBuilder() override { return RPicker::Current(); }
    const void* BuilderStrip() override {
        RPicker* picker = RPicker::Current();
        return picker ? picker->Strip() : nullptr;
    }
    // Slide Show > Transition… follows the strip's selection.
    void EnableTransitionMenuItem(bool enable) override {
        if (RPaintZoneServices* services = GetPaintZoneServices())
            services->SetMenuItemEnabled(kTransitionItem, enable);
    }
    int32_t AskToSaveShow(const char* textKey) override {
        return RPicker::AskToSaveShow(textKey);
    }
    int32_t KeepShowForQuit() override { return RPicker::KeepShowForQuit(); }
    static constexpr int16_t kTransitionItem = 215;
    RSlideShowBuilderServices* before = nullptr;
};

PickerServices gServices;

} // namespace

void InstallSlideShowBuilderServices() {
    if (GetSlideShowBuilderServices() == &gServices) return;
    gServices.before = SetSlideShowBuilderServices(&gServices);
}

void RemoveSlideShowBuilderServices() {
    if (GetSlideShowBuilderServices() != &gServices) return;
    SetSlideShowBuilderServices(gServices.before);
    gServices.before = nullptr;
}

} // namespace Pictorion
