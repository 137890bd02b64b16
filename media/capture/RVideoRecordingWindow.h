#pragma once
// The recording window on the screen: the preview box with its camera
// picture, the placeholder or the playback; the strip under it with
// Record, Play and the two times, where the 3-2-1 shows; the camera and
// microphone popups, the "where to stand" box, Import and Close. Clicks
// and keys become the controller's actions.

#include "framework/bridges/RCocoaWindowController.h"
#include "framework/graphics/rects.h"

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Surface.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {
class Font;
}

namespace Pictorion {

class RVideoRecordingWindowController;

class RVideoRecordingWindow final : public RCocoaModalWindow {
  public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 540;
    // Where things are, in the window.
    static constexpr dcRect kPreviewBox{20, 60, 500, 420};
    static constexpr dcRect kControlStrip{20, 432, 500, 524};
    static constexpr dcRect kRecordButton{176, 442, 248, 514};
    static constexpr dcRect kPlayButton{272, 442, 344, 514};
    static constexpr dcRect kVideoPopup{520, 86, 740, 126};
    static constexpr dcRect kAudioPopup{520, 172, 740, 212};
    static constexpr dcRect kGuidelineBox{520, 236, 740, 272};
    static constexpr dcRect kImportButton{520, 380, 740, 440};
    static constexpr dcRect kCloseButton{520, 456, 740, 516};

    // The window centred on the screen; null when none can be made.
    static std::unique_ptr<RVideoRecordingWindow> create(RVideoRecordingWindowController& controller);
    explicit RVideoRecordingWindow(RVideoRecordingWindowController& controller);
    ~RVideoRecordingWindow() override;

    // The controller's state changed: drawn again.
    void contentChanged();

    bool hasStyle(uint32_t flags) const override;
    void drawContent(const dcRect& area) override;
    void contentClick(bool controlKeyOnly, dcPoint local, bool doubleClick, int32_t reserved) override;
    int16_t keyDown(const wkxKeyInfo& key) override;

    // The window's picture as it would be drawn now.
    plat::SurfaceRef render();

  private:
    std::string stateKey() const;
    // The window's picture brought up to date in frame_; false without memory.
    bool compose();
    void renderChrome(plat::Surface& s);
    void drawButton(plat::Surface& s, const dcRect& r, const std::string& text, uint32_t fill,
                    bool enabled);
    void drawPopup(plat::Surface& s, const dcRect& r, const std::string& label, const std::string& title,
                   bool enabled);
    void drawText(plat::Surface& s, const std::string& text, const plat::Rect& r, int size, uint32_t colour,
                  bool centred);
    void drawImage(plat::Surface& s, const char* name, const plat::Rect& r, bool enabled);
    void drawCountDown(plat::Surface& s);

    RVideoRecordingWindowController& controller_;
    // The window without the box's picture and oval, for the state key.
    plat::SurfaceRef chrome_;
    std::string chromeKey_;
    plat::SurfaceRef frame_;
    struct OvalPixel {
        int x, y;
        uint32_t value;
    };
    std::vector<OvalPixel> oval_;
};

} // namespace Pictorion
