#pragma once
// The base of every framework window: one toolbox window, the controls in
// it, its menu bar, its parent and children, and the placement rules that
// keep modal windows above floating windows above ordinary ones, and
// children above their parents. The event loop reaches it through
// wkxEventWindow; its virtual operations are the hooks subclasses replace.

#include "framework/events/wkxApplication.h"
#include "framework/events/wkxEventWindow.h"
#include "framework/graphics/rects.h"
#include "framework/keys/wkxKeyInfo.h"
#include "framework/text/tString.h"

#include "platform/gfx/Geometry.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/WindowManager.h"

#include <array>
#include <cstdint>
#include <list>

namespace plat {
class GraphicsPort;
}
class wkxControl;
class wkxMenu;
class wkxPopup;
struct wkxControlNotice;

// A rectangle in the toolbox's order.
struct wkxQDRect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
    bool operator==(const wkxQDRect&) const = default;
};
inline wkxQDRect wkxToQD(const dcRect& r) {
    return {r.top, r.left, r.bottom, r.right};
}
inline dcRect wkxFromQD(const wkxQDRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Style bits that govern layering.
constexpr uint32_t kwkxFloatingStyle = 0x0010;
// kwkxModalStyle (0x0020) comes with wkxEventWindow.

// createWindow's "in front of every window" position.
inline const plat::WindowRef kwkxInFront = reinterpret_cast<plat::WindowRef>(intptr_t(-1));

class wkxWindow : public wkxEventWindow {
  public:
    explicit wkxWindow(wkxWindow* parent);
    ~wkxWindow() override;

    // ---- virtual operations ----
    bool isKindOf(const wkxClassRecord& record) const override;
    void activate() override;
    void setMouseCapture(bool on) override;
    virtual dcPoint localToGlobal(dcPoint p) const;
    virtual dcPoint globalToLocal(dcPoint p) const;
    virtual void updateSystemControls() {}
    virtual void eraseRect(const dcRect& r);
    virtual wkxControl* findControl(uint16_t id) const;
    virtual dcRect contentRect() const;
    virtual wkxControl* focusControl() const { return focus_; }
    virtual wkxMenu* menuBar() const { return menu_; }
    virtual tString title() const;
    virtual dcRect globalContentRect() const;
    virtual void hide();
    virtual void invalidateRect(const dcRect& r);
    bool isActive() const override { return active_ != 0; }
    virtual bool isAncestorOf(const wkxWindow* window) const;
    virtual bool hiddenWhileInactive() const { return hiddenWhileInactive_ != 0; }
    virtual bool isDescendantOf(const wkxWindow* window) const;
    virtual bool containsPoint(dcPoint global) const;
    virtual bool isVisible() const;
    virtual wkxControl* nextControl(const wkxControl* control) const;
    virtual void activeChanged(bool /*active*/) {}
    virtual int16_t mayClose() { return 1; }
    virtual int16_t handleControlNotice(wkxControlNotice& /*notice*/) { return 0; }
    virtual void displayConfigChanged(uint16_t /*depth*/, uint16_t /*width*/, uint16_t /*height*/) {
    }
    virtual void idleHook() {}
    virtual int16_t keyDown(const wkxKeyInfo&) { return 0; }
    virtual int16_t keyUp(const wkxKeyInfo&) { return 0; }
    virtual void doCommand(uint16_t /*command*/) {}
    virtual void menuWillTrack() {}
    virtual void menuDidTrack() {}
    virtual int16_t filterMenuKey(const wkxKeyInfo&) { return 0; }
    virtual void contentClick(bool /*controlKeyOnly*/, dcPoint /*local*/, bool /*doubleClick*/,
                              int32_t /*reserved*/) {}
    virtual void adjustCursor(int32_t reserved, dcPoint local);
    virtual void mouseWheel(int16_t /*axis*/, int16_t /*delta*/, dcPoint /*local*/) {}
    virtual void contentMouseUp(int32_t /*reserved*/, dcPoint /*local*/) {}
    virtual void resized() {}
    virtual int16_t pointerCrossed(bool /*entering*/, dcPoint /*local*/) { return 0; }
    virtual void drawContent(const dcRect& /*area*/) {}
    virtual void setFocusControl(wkxControl* control);
    virtual void setMenuBar(wkxMenu* menu);
    virtual void setTitle(const char* cString);
    virtual void show();
    void update() override;
    virtual void validateRect(const dcRect& r);
    void displayChanged(int16_t depth, int16_t width, int16_t height) override;
    void deactivate() override;
    virtual void flashMenuTitle(wkxPopup* popup);
    bool hasStyle(uint32_t /*flags*/) const override { return false; }
    void idle() override;
    int16_t menuKey(const plat::EventRecord& event) override;
    virtual int16_t postControlNotice(wkxControlNotice& notice);
    void keyDownEvent(const plat::EventRecord& event) override;
    void keyUpEvent(const plat::EventRecord& event) override;
    virtual void menuCommand(uint32_t command);
    virtual void controlClick(wkxControl* control, const plat::EventRecord& event,
                              bool doubleClick);
    virtual void controlMouseMoved(wkxControl* control, const plat::EventRecord& event);
    virtual void controlMouseUp(wkxControl* control, const plat::EventRecord& event);
    virtual void contentMouseDown(const plat::EventRecord& event, bool doubleClick);
    virtual void dragClick(const plat::EventRecord&) {}
    virtual void closeBoxClick(const plat::EventRecord&) {}
    virtual void growClick(const plat::EventRecord&) {}
    virtual void menuBarClick(const plat::EventRecord&) {}
    virtual void zoomClick(const plat::EventRecord&, int16_t /*part*/) {}
    virtual void mouseMovedInWindow(const plat::EventRecord& event);
    void mouseMoved(const plat::EventRecord& event) override;
    void mouseUp(const plat::EventRecord& event) override;
    void restoreAfterSuspend() override;
    virtual void drawControls(wkxQDRect area);
    void saveForSuspend() override;
    plat::OSStatus handleCarbonEvent(plat::CarbonEvent&) override { return 0; }
    virtual plat::OSStatus mouseEntered(plat::CarbonEvent&) { return 0; }
    virtual plat::OSStatus mouseExited(plat::CarbonEvent&) { return 0; }
    plat::OSStatus mouseWheelEvent(plat::CarbonEvent& event) override;

    // ---- non-virtual operations ----
    // Makes the toolbox window for the content bounds (global), with a
    // Pascal-string title (NULL or empty: none), behind a window or
    // kwkxInFront. Throws wkxXcept(4) when no window could be made.
    void createWindow(const dcRect& bounds, const uint8_t* title, plat::WindowRef behind);
    void addControl(wkxControl* control);
    void removeControl(wkxControl* control);
    wkxControl* controlAt(dcPoint global) const;
    void mouseDown(const plat::EventRecord& event, int16_t part, bool doubleClick) override;
    void trackPointer(bool entering, plat::Point global) override;
    void bringToFront();
    void sendBehind(wkxWindow* other);
    void placeBehind(wkxWindow* otherOrNull);
    void select();
    void showAndSelect();
    wkxWindow* rootWindow() const;
    plat::WindowRef windowRef() const override { return window_; }
    void dragBy(const plat::EventRecord& event, const dcRect& limit);
    // Stores the given colours (NULL keeps the window's own) and applies
    // them to the window's port.
    void setColours(const wkxRGBColor* foreground, const wkxRGBColor* background);

    // ---- fields ----
    wkxWindow* parent() const { return parent_; }
    const std::list<wkxWindow*>& children() const { return children_; }
    const std::list<wkxControl*>& controls() const { return controls_; }
    wkxControl* trackingControl() const { return tracking_; }
    bool isClosing() const { return closing_ != 0; }
    bool pointerInside() const { return pointerInside_ != 0; }
    bool isSuspended() const { return suspended_ != 0; }
    int16_t savedVisibility() const { return savedVisible_; }
    wkxRGBColor foregroundColour() const { return fore_; }
    wkxRGBColor backgroundColour() const { return back_; }
    wkxWindow* nextSharingWindow() const { return nextSharing_; }
    wkxWindow* previousSharingWindow() const { return previousSharing_; }
    // The content's graphics port (NULL before createWindow).
    plat::GraphicsPort* port() const;

  protected:
    void setTrackingControl(wkxControl* control) { tracking_ = control; }
    void setHiddenWhileInactive(bool on) { hiddenWhileInactive_ = on; }

  private:
    void leaveMenuChain();
    void restackTree();
    wkxWindow* placeTree(wkxWindow* w, wkxWindow* last);
    void raiseInAncestors();
    plat::PixelPoint origin() const;

    wkxWindow* parent_ = nullptr;
    std::list<wkxWindow*> children_;
    std::list<wkxControl*> controls_;
    wkxControl* focus_ = nullptr;
    wkxControl* tracking_ = nullptr;
    int16_t active_ = 0;
    int16_t savedVisible_ = 0;
    int16_t closing_ = 0;
    int16_t hiddenWhileInactive_ = 0;
    int16_t pointerInside_ = 0;
    int16_t suspended_ = 0;
    plat::WindowRef window_ = nullptr;
    wkxRGBColor fore_{0, 0, 0};
    wkxRGBColor back_{0, 0, 0};
    wkxMenu* menu_ = nullptr;
    wkxWindow* nextSharing_ = nullptr;
    wkxWindow* previousSharing_ = nullptr;
    plat::EventHandlerRef handler_;
};

// A C string (NULL: none) as the Pascal-string title createWindow takes,
// cut to 255 bytes.
std::array<uint8_t, 256> wkxPascalTitle(const char* cString);

// The current window as a framework window, or none.
wkxWindow* wkxGetCurrentWindow();
// Walking every toolbox window from the front, the last framework window
// that is active and floating (respectively modal); none when there is none.
wkxWindow* wkxBackmostActiveFloatingWindow();
wkxWindow* wkxBackmostActiveModalWindow();
