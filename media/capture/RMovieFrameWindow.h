#pragma once
// The movie frame window on the screen: a tab a frame category along the
// top, the grid of frames under it (the wheel scrolls it), Choose and
// Cancel. Clicks and keys become the controller's actions.

#include "framework/bridges/RCocoaWindowController.h"
#include "framework/graphics/rects.h"

#include "platform/gfx/Surface.h"

#include <memory>
#include <vector>

namespace Pictorion {

class RFrameCollectionView;
class RMovieFrameWindowController;

class RMovieFrameWindow final : public RCocoaModalWindow {
  public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 520;
    static constexpr dcRect kGrid{25, 78, 695, 438};
    static constexpr int kTabTop = 24, kTabHeight = 44, kTabWidth = 160, kTabGap = 8;
    static constexpr dcRect kChooseButton{510, 452, 695, 508};
    static constexpr dcRect kCancelButton{310, 452, 495, 508};

    static std::unique_ptr<RMovieFrameWindow> create(RMovieFrameWindowController& controller);
    explicit RMovieFrameWindow(RMovieFrameWindowController& controller);
    ~RMovieFrameWindow() override;

    // The grid entered the window (or a new tab): sized to the grid area.
    void gridEntered(RFrameCollectionView& grid);
    void contentChanged();
    // The tab's place in the window.
    static dcRect TabRect(size_t index);

    bool hasStyle(uint32_t flags) const override;
    void drawContent(const dcRect& area) override;
    void contentClick(bool controlKeyOnly, dcPoint local, bool doubleClick, int32_t reserved) override;
    void mouseWheel(int16_t axis, int16_t delta, dcPoint local) override;
    int16_t keyDown(const wkxKeyInfo& key) override;

    plat::SurfaceRef render();

  private:
    RMovieFrameWindowController& controller_;
    int scroll_ = 0;
};

} // namespace Pictorion
