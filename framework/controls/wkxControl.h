#pragma once
// The base of every dialog control: it belongs to one window, which owns it
// and routes mouse, key, idle and update events to it, and it reports to
// that window with control notices.

#include "framework/core/wkxObject.h"
#include "framework/graphics/rects.h"
#include "framework/text/tString.h"
#include "framework/windows/wkxWindow.h"

#include "platform/toolbox/Events.h"

#include <cstdint>
#include <memory>

// A control's notification to its window.
struct wkxControlNotice {
    int32_t code = 0;
    uint16_t id = 0;
    int32_t data = 0;
};

// Notice codes.
enum : int32_t {
    kwkxNoticeMouseDown = 0,
    kwkxNoticeMouseMoved = 1,
    kwkxNoticeMouseUp = 2,
    kwkxNoticeFocusGained = 3,
    kwkxNoticeFocusLost = 4,
    kwkxNoticeKeyDown = 5,
    kwkxNoticeKeyUp = 6,
    kwkxNoticeTextChanged = 20,
    kwkxNoticeLineDown = 32,
    kwkxNoticeLineUp = 33,
    kwkxNoticePageDown = 34,
    kwkxNoticePageUp = 35,
    kwkxNoticeThumbMoved = 36,
    kwkxNoticeThumbReleased = 37,
    kwkxNoticeListDoubleClick = 40,
    kwkxNoticeListSelection = 41,
    kwkxNoticeListScrollBegins = 42, // a press on a list's scroll bar, before it scrolls
    kwkxNoticeListScrollEnds = 43,   // and after
    kwkxNoticeButtonPressed = 1000,
};

// A hidden control is moved this far away.
constexpr int16_t kwkxHidingOffset = 16000;

class wkxControl : public wkxObject {
  public:
    wkxControl(wkxWindow* window, uint16_t id);
    // Leaves the window's control list.
    ~wkxControl() override;
    wkxControl(const wkxControl&) = delete;
    wkxControl& operator=(const wkxControl&) = delete;

    bool isKindOf(const wkxClassRecord& record) const override;
    virtual void setEnabled(uint16_t enabled) { enabled_ = enabled; }
    virtual uint16_t getId() const { return id_; }
    virtual uint16_t getMaximum() const = 0;
    virtual dcRect getBounds() const = 0;
    virtual tString getText() const = 0;
    virtual uint16_t getTextLength() const = 0;
    virtual uint16_t getValue() const = 0;
    virtual wkxWindow* getWindow() const { return window_; }
    virtual uint16_t isEnabled() const { return enabled_; }
    virtual bool acceptsFocus() const { return false; }
    virtual uint16_t isVisible() const { return visible_; }
    virtual void setBounds(dcPoint topLeft, dcPoint bottomRight) = 0;
    virtual void setMaximum(uint16_t maximum) = 0;
    virtual void setText(const char* utf8) = 0;
    virtual void setValue(uint16_t value) = 0;
    // Hides by moving the control far away, shows by moving it back.
    virtual void setVisible(uint16_t visible);
    virtual bool isHitTestable() const { return true; }
    virtual void idle() {}
    virtual void keyDown(const plat::EventRecord&) { notify(kwkxNoticeKeyDown); }
    virtual void keyUp(const plat::EventRecord&) { notify(kwkxNoticeKeyUp); }
    virtual void click(const plat::EventRecord&, uint8_t /*doubleClick*/) {
        notify(kwkxNoticeMouseDown);
    }
    virtual void mouseMoved(const plat::EventRecord&) { notify(kwkxNoticeMouseMoved); }
    virtual void mouseUp(const plat::EventRecord&) { notify(kwkxNoticeMouseUp); }
    virtual int16_t postNotice(wkxControlNotice& notice);
    virtual void focusChanged(int16_t focused);
    virtual void draw(wkxQDRect /*area*/) {}

    int16_t focusFlag() const { return focus_; }
    const wkxQDRect& savedBounds() const { return saved_; }

  protected:
    // Sends {code, getId(), 0}.
    int16_t notify(int32_t code);
    void setSavedBounds(const wkxQDRect& r) { saved_ = r; }

  private:
    wkxWindow* window_;
    wkxQDRect saved_;
    uint16_t id_;
    int16_t focus_ = 0;
    uint16_t enabled_ = 1;
    uint16_t visible_ = 1;
};

// The common frame of every control drawing: the window's port is current
// and clipped to the content while it lives, the colours are set as asked,
// and afterwards the window's own colours, the clip and the previous port
// come back and what was drawn reaches the screen.
class wkxControlDrawing {
  public:
    enum class Colours {
        Window,                // the window's own colours or the theme's
        Plain,                 // black on white
        PlainUnlessAppearance, // black on white when the theme is not usable
    };
    wkxControlDrawing(wkxWindow& window, Colours colours);
    ~wkxControlDrawing();
    wkxControlDrawing(const wkxControlDrawing&) = delete;
    wkxControlDrawing& operator=(const wkxControlDrawing&) = delete;

    // The window's port; NULL before the window has one.
    plat::GraphicsPort* port() const { return port_; }

  private:
    wkxWindow& window_;
    plat::GraphicsPort* previous_;
    plat::GraphicsPort* port_;
    std::unique_ptr<class wkxRegion> clip_;
};

// The two theme tests of windows and controls.
bool wkxAppearanceExists();
bool wkxAppearanceUsable();
