#pragma once
// The publishing window on the screen: the share page (who is signed in,
// the category popup, title, description and tags, the two check boxes,
// Cancel and Next), the rules page (Back, Cancel, Share and the progress),
// the sign-in sheet over them, the finish page with the video's address,
// and an error panel over everything. Clicks and keys become the
// controller's actions.

#include "framework/bridges/RCocoaWindowController.h"
#include "framework/graphics/rects.h"

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

#include <memory>
#include <string>

namespace Pictorion {

class RYouTubePublishWindowController;

class RYouTubePublishWindow final : public RCocoaModalWindow {
  public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 520;
    // Where things are, in the window.
    static constexpr dcRect kChangeUserButton{540, 66, 700, 106};
    static constexpr dcRect kCategoryPopup{200, 126, 700, 166};
    static constexpr dcRect kTitleField{200, 182, 700, 222};
    static constexpr dcRect kDescriptionField{200, 238, 700, 318};
    static constexpr dcRect kTagsField{200, 334, 700, 374};
    static constexpr dcRect kPersonalBox{200, 388, 700, 418};
    static constexpr dcRect k3DBox{200, 422, 700, 452};
    static constexpr dcRect kLeftButton{20, 456, 220, 508};   // Cancel; Back
    static constexpr dcRect kMiddleButton{260, 456, 460, 508}; // Cancel on the rules page
    static constexpr dcRect kRightButton{500, 456, 700, 508};  // Next; Share; Done
    static constexpr dcRect kProgressBar{20, 360, 700, 392};
    static constexpr dcRect kWatchButton{200, 300, 520, 352};
    // The sign-in sheet.
    static constexpr dcRect kSheet{110, 40, 610, 360};
    static constexpr dcRect kUserNameField{250, 120, 590, 160};
    static constexpr dcRect kPasswordField{250, 176, 590, 216};
    static constexpr dcRect kSheetCancel{130, 288, 330, 340};
    static constexpr dcRect kSignInButton{390, 288, 590, 340};
    // The error panel and its two buttons.
    static constexpr dcRect kErrorPanel{80, 110, 640, 410};
    static constexpr dcRect kErrorFirst{420, 340, 620, 392};
    static constexpr dcRect kErrorSecond{100, 340, 300, 392};

    // The window centred on the screen; null when none can be made.
    static std::unique_ptr<RYouTubePublishWindow> create(RYouTubePublishWindowController& controller);
    explicit RYouTubePublishWindow(RYouTubePublishWindowController& controller);
    ~RYouTubePublishWindow() override;

    // The controller's state changed: drawn again.
    void contentChanged();
    // Drawn at once (before a long step that keeps the loop from running).
    void drawNow();

    bool hasStyle(uint32_t flags) const override;
    void drawContent(const dcRect& area) override;
    void contentClick(bool controlKeyOnly, dcPoint local, bool doubleClick, int32_t reserved) override;
    int16_t keyDown(const wkxKeyInfo& key) override;

    // The window's picture as it would be drawn now.
    plat::SurfaceRef render();

  private:
    void renderAll(plat::Surface& s);
    void drawSharePage(plat::Surface& s);
    void drawTermsPage(plat::Surface& s);
    void drawFinishPage(plat::Surface& s);
    void drawSheet(plat::Surface& s);
    void drawError(plat::Surface& s);
    void drawField(plat::Surface& s, const dcRect& r, const std::string& label, const std::string& text,
                   bool focused, bool secret);
    void drawCheckBox(plat::Surface& s, const dcRect& r, const std::string& label, bool on);

    RYouTubePublishWindowController& controller_;
    plat::SurfaceRef frame_;
    bool dirty_ = true;
};

} // namespace Pictorion
