#pragma once
// A framework window with a style word: the standard handling of title-bar
// drags, the close box, the grow box and the zoom box, and optional scroll
// bars along the right and bottom edges.

#include "framework/windows/wkxWindow.h"

#include <cstdint>

class wkxControl;
class memObject;

// Style bits.
enum : uint16_t {
    kwkxFramedStyle = 0x0001,
    kwkxCloseBoxStyle = 0x0002,
    kwkxGrowBoxStyle = 0x0004,
    kwkxTitleBarStyle = 0x0008,
    kwkxVScrollStyle = 0x4000,
    kwkxHScrollStyle = 0x8000,
};
constexpr int16_t kwkxScrollBarWidth = 16;
constexpr int16_t kwkxGrowBoxInset = 15;

struct wkxSizeLimits {
    int16_t minWidth = -1;
    int16_t minHeight = -1;
    int16_t maxWidth = -1;
    int16_t maxHeight = -1;
};

class wkxDesktopWindow : public wkxWindow {
  public:
    wkxDesktopWindow(wkxWindow* parent, uint16_t style);
    ~wkxDesktopWindow() override;

    bool isKindOf(const wkxClassRecord& record) const override;
    dcRect contentRect() const override;
    bool hasStyle(uint32_t flags) const override { return (style_ & flags) == flags; }
    void dragClick(const plat::EventRecord& event) override;
    // A release inside the box that mayClose allows closes the window: it
    // hides at once and is deleted once the event has been handled.
    void closeBoxClick(const plat::EventRecord& event) override;
    void growClick(const plat::EventRecord& event) override;
    void menuBarClick(const plat::EventRecord&) override {}
    void zoomClick(const plat::EventRecord& event, int16_t part) override;
    void restoreAfterSuspend() override;
    // Clips drawing to the content for ordinary controls and to the port
    // bounds for the scroll bars while the click lasts.
    void controlClick(wkxControl* control, const plat::EventRecord& event,
                      bool doubleClick) override;
    // The controls, then the scroll bars meeting the area, then the grow
    // icon of a window with a grow box.
    void drawControls(wkxQDRect area) override;
    // Shares the menu bar and redraws the bar when a menu was given.
    void setMenuBar(wkxMenu* menu) override;

    virtual uint16_t style() const { return style_; }
    virtual void setBounds(dcPoint topLeft, dcPoint bottomRight);
    // -1 selects the default: 20 for a minimum, the limit rectangle for a
    // maximum.
    virtual wkxSizeLimits sizeLimits() const { return {}; }
    virtual void resizeTo(int16_t width, int16_t height);

    // Implied bits added: close and grow boxes bring a title bar and a
    // frame, a title bar or scroll bar a frame.
    static uint16_t normaliseStyle(uint16_t style);
    // Makes the toolbox window at the front and the scroll bars the style
    // asks for. Throws what the window or the scroll bars throw.
    void createDesktopWindow(const char* title, const dcRect& bounds, uint16_t style);

    wkxControl* horizontalScrollBar() const { return hScroll_; }
    wkxControl* verticalScrollBar() const { return vScroll_; }
    const dcRect& limitRect() const { return limit_; }
    // A memory handle the window owns: disposed with the window. Setting a
    // new one disposes the old.
    void setMemoryHandle(memObject* handle);
    memObject* memoryHandle() const { return memory_; }

    // Windows closed by their close box that wait for their event to end;
    // the application's loop (and tests) delete them here.
    static void deleteClosedWindows();
    // Hides the window and deletes it on the main run loop's next turn.
    void closeLater();

  protected:
    void setStyle(uint16_t style) { style_ = style; }
    dcRect portBounds() const;

  private:
    dcRect limit_{0, 0, 16000, 16000};
    uint16_t style_;
    memObject* memory_ = nullptr;
    wkxControl* hScroll_ = nullptr;
    wkxControl* vScroll_ = nullptr;
};
