#pragma once
// The image-cursor manager: shows a picture of any size with a hot spot as
// the cursor (the overlay of the cursor service) while the mouse is inside
// one region of a target window, hiding the system cursor meanwhile; outside
// that region, while a menu is tracked and while the application is
// inactive, the system cursor shows again. Plain and colour cursors go
// through it too and turn the image cursor off. It also keeps the cursor's
// hide level. One manager per process, reached through the CM functions;
// main thread only, driven by event handlers on the target window and the
// application.

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>
#include <memory>

// The window region of a target when none is named: the content.
constexpr uint16_t kCMContentRegion = 33;

// Menu tracking notices the menu layer sends to the application target.
constexpr uint32_t kCMMenuKindBeginTracking = 1;
constexpr uint32_t kCMMenuKindEndTracking = 2;

// The least system version with a manager, and with the timed refresh.
constexpr int32_t kCMLeastSystemVersion = 0x1010;
constexpr int32_t kCMTimedRefreshVersion = 0x1030;

// A plain cursor: a standard shape, or a black-and-white cursor.
struct CMCursor {
    bool isShape = true;
    plat::SystemCursor shape = plat::SystemCursor::Arrow;
    plat::BitCursor bits;
};

class CMCursorManager {
  public:
    // Flag bits.
    static constexpr uint32_t kTracking = 0x1; // handlers installed
    static constexpr uint32_t kShowing = 0x2;  // the picture is (or is due) on screen
    static constexpr uint32_t kSeen = 0x4;     // the target window saw this mouse event

    CMCursorManager() = default;
    virtual ~CMCursorManager();
    CMCursorManager(const CMCursorManager&) = delete;
    CMCursorManager& operator=(const CMCursorManager&) = delete;

    virtual bool setTargetWindow(plat::WindowRef window, uint16_t regionCode);
    virtual bool setTargetRegion(uint16_t regionCode);
    // A 32-bit picture (premultiplied).
    virtual bool setImage(plat::SurfaceRef image);
    virtual bool setHotSpot(plat::Point hotSpot);
    virtual bool setImageCursor(plat::SurfaceRef image, const plat::Point* hotSpot);
    virtual bool setColorCursor(const plat::CursorImage* cursor);
    virtual bool setPlainCursor(const CMCursor* cursor);
    bool isImageCursorActive() const { return (flags_ & kTracking) != 0; }
    // The level before the call, or the hiding step's result when it was 0.
    virtual int32_t hideCursor();
    virtual void showCursor();
    // Brings the picture up to date with the mouse (the event's, else the
    // current position).
    virtual plat::OSStatus updateCursor(const plat::CarbonEvent* event);
    virtual plat::OSStatus targetRegionChanged() { return 0; }
    virtual plat::OSStatus refresh();
    // The picture is drawn by the cursor service, not in a window.
    plat::WindowRef getOverlayWindow() const { return nullptr; }

    int32_t hideLevel() const { return hideLevel_; }
    uint32_t flags() const { return flags_; }
    plat::WindowRef targetWindow() const { return target_; }
    uint16_t targetRegion() const { return region_; }
    const plat::SurfaceRef& image() const { return image_; }
    plat::Point hotSpot() const { return hotSpot_; }

  protected:
    virtual bool startTracking();
    virtual void stopTracking();
    virtual bool hideSystemCursor();
    virtual void showSystemCursor();
    virtual void showOverlay();
    virtual void hideOverlay();
    virtual void beginShowing();
    virtual void endShowing();
    virtual void moveOverlay(plat::Point mouse);
    virtual bool drawOverlay();
    virtual plat::OSStatus onWindowMouseMoved(const plat::CarbonEvent& event);
    virtual plat::OSStatus onMenuBeginTracking();
    virtual plat::OSStatus onMenuEndTracking();
    virtual plat::OSStatus onAppActivated() { return plat::kEventNotHandled; }
    virtual plat::OSStatus onAppDeactivated();
    virtual plat::OSStatus onAppMouseMoved(const plat::CarbonEvent& event);
    plat::OSStatus postMouseMoved();
    // Lets go of the overlay's picture; the next start makes it again.
    void releaseOverlay();

  private:
    // The target window while it still exists.
    plat::Window* liveTarget() const;
    void removeHandlers();
    // Moves the picture and shows or hides it for a mouse point.
    void follow(plat::Point mouse);

    plat::SurfaceRef image_;
    plat::Point hotSpot_;
    bool overlayMade_ = false;
    plat::WindowRef target_ = nullptr;
    uint16_t region_ = kCMContentRegion;
    plat::EventHandlerRef windowHandler_;
    plat::EventHandlerRef appHandlers_[5]; // menu begin, menu end, activated, deactivated, mouse
    bool systemHidden_ = false;
    int32_t hideLevel_ = 0;
    uint32_t flags_ = 0;
};

// ---- the plain functions (false, 0 or none without a manager) ----
bool CMSetCursorWindow(plat::WindowRef window, uint16_t regionCode);
bool CMSetImageCursor(plat::SurfaceRef image, const plat::Point* hotSpot);
bool CMSetColorCursor(const plat::CursorImage* cursor);
bool CMSetCursor(const CMCursor* cursor);
bool CMIsImageCursorActive();
int32_t CMHideCursor();
void CMShowCursor();
plat::OSStatus CMUpdateCursor(const plat::CarbonEvent* event);
plat::WindowRef CMGetCursorWindow();

// The process's manager, made on first use for the system version (none
// before kCMLeastSystemVersion; a failed making is tried again next time).
CMCursorManager* CMGetCursorManager();
std::unique_ptr<CMCursorManager> CMNewCursorManager(int32_t systemVersion);
// Replaces the process's manager (none: made again on next use).
void CMSetCursorManagerForTesting(std::unique_ptr<CMCursorManager> manager);
