#pragma once
// The about box: the program's name, its two logos, the version, a link to
// the makers' site and three panes chosen with a switch (the general one,
// the thank-you text and the licence), made from the window "AboutWindow"
// of the interface description. It closes with its close box, Escape,
// Command-period or Command-W.

#include "platform/hitoolbox/CustomControls.h"

#include <cstdint>

namespace Pictorion {

// The about box's controls ({brim, n}).
enum : int32_t {
    kAboutName = 2,
    kAboutLicenceText = 4,
    kAboutLink = 5,
    kAboutThanksText = 10,
    kAboutFooterName = 11,
    kAboutLogo = 12,
    kAboutGeneralPane = 13,
    kAboutThanksPane = 14,
    kAboutSwitch = 15,
    kAboutLicencePane = 18,
    kAboutSmallText = 19,
    kAboutSiteLink = 20,
    kAboutBanner = 21,
    kAboutSmallNote = 22,
    kAboutVersion = 23,
    kAboutFooterVersion = 24,
};
constexpr uint32_t kCommandSwitch = plat::osType("Swch");
constexpr int16_t kThanksTextID = 138;
constexpr int16_t kLicenceTextID = 139;

// Builds, runs and disposes of the about box; returns when it is closed.
void ShowAboutWindow();
// Shows a scrolling text box (its text object active over the control's
// bounds) or hides it (inactive over an empty frame).
void ShowScrollText(plat::HIControlRef control, bool hide);

class RAboutWindow {
  public:
    RAboutWindow() = default;
    ~RAboutWindow();
    RAboutWindow(const RAboutWindow&) = delete;
    RAboutWindow& operator=(const RAboutWindow&) = delete;

    // Makes the window and fills its controls; its status.
    plat::OSStatus Build();
    // Shows it and runs it modally until it is closed (nothing without the
    // licence pane), with the modal state told to the application.
    void Run();
    plat::WindowRef Window() const { return window_; }
    plat::HIControlRef Control(int32_t number) const;
    // The switch chose the pane (1 to 3).
    void ShowPane(int32_t pane);

  private:
    plat::OSStatus HandleEvent(plat::CarbonEvent& event);
    plat::WindowRef window_ = nullptr;
    plat::EventHandlerRef handler_;
};

} // namespace Pictorion
