#pragma once
// The spinner of the progress dialogs: a row of images drawn one after the
// other into an area of the dialog's window, the next one at most every
// 50 ms. It is turned on the main thread (the screen is presented there
// only), by the dialog's progress steps and its copy wait.

#include "platform/hitoolbox/DrawContext.h"
#include "platform/toolbox/Window.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace Pictorion {

class RSpinner {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{50};

    // The images, drawn into `area` (local coordinates of the window).
    RSpinner(std::vector<plat::CGImageRef> images, const plat::Rect& area);

    // Draws the first image; from now on Turn draws the next ones.
    void Start(plat::WindowRef window, Clock::time_point now);
    // Draws the next image when the interval has passed since the last one;
    // true when it drew.
    bool Turn(plat::WindowRef window, Clock::time_point now);
    // Fills the area with the background once more; Turn draws no more.
    void Stop(plat::WindowRef window);

    bool IsStarted() const { return started_; }
    // The image shown last.
    size_t Index() const { return index_; }
    size_t Count() const { return images_.size(); }
    const plat::Rect& Area() const { return area_; }

  private:
    // Fills the area with the dialog's background, then draws the image.
    void Draw(plat::WindowRef window, const plat::CGImage* image);

    std::vector<plat::CGImageRef> images_;
    plat::Rect area_;
    bool started_ = false;
    size_t index_ = 0;
    Clock::time_point last_{};
};

// The spinner's images: every ".tiff" file (any case) directly inside
// AlertBgImages/ProgressIndicatorDlg/SpinImages of the bundle's resources,
// in name order, premultiplied; loaded once and kept.
const std::vector<plat::CGImageRef>& SpinnerImages();

} // namespace Pictorion
