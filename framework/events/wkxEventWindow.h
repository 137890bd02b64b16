#pragma once
// The part of a framework window that the event loop talks to, and the
// process-wide window list and window references. The window base derives
// from it and gives the operations their behaviour; the defaults here do
// nothing and answer 0 (or "not handled" for event objects).

#include "framework/core/wkxObject.h"

#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Events.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>
#include <list>

class wkxEventWindow : public wkxObject {
  public:
    wkxEventWindow() = default;
    wkxEventWindow(const wkxEventWindow&) = delete;
    wkxEventWindow& operator=(const wkxEventWindow&) = delete;
    // Leaves the window list and clears every window reference naming it.
    ~wkxEventWindow() override;

    // The toolbox window, or none.
    virtual plat::WindowRef windowRef() const { return nullptr; }

    virtual void activate() {}
    virtual void deactivate() {}
    virtual bool isActive() const { return false; }
    virtual void update() {}
    virtual int16_t menuKey(const plat::EventRecord&) { return 0; }
    virtual void keyDownEvent(const plat::EventRecord&) {}
    virtual void keyUpEvent(const plat::EventRecord&) {}
    virtual void mouseDown(const plat::EventRecord&, int16_t /*part*/, bool /*doubleClick*/) {}
    virtual void mouseUp(const plat::EventRecord&) {}
    virtual void mouseMoved(const plat::EventRecord&) {}
    virtual void trackPointer(bool /*entering*/, plat::Point /*global*/) {}
    virtual void setMouseCapture(bool on);
    virtual bool hasStyle(uint32_t /*flags*/) const { return false; }
    virtual plat::OSStatus handleCarbonEvent(plat::CarbonEvent&) { return plat::kEventNotHandled; }
    virtual plat::OSStatus mouseWheelEvent(plat::CarbonEvent&) { return plat::kEventNotHandled; }
    virtual void saveForSuspend() {}
    virtual void restoreAfterSuspend() {}
    virtual void displayChanged(int16_t /*depth*/, int16_t /*width*/, int16_t /*height*/) {}
    virtual void idle() {}
};

// Style bit of a modal window.
constexpr uint32_t kwkxModalStyle = 0x0020;

// Every live framework window, front to back as the window base places
// them. Made by the application object, which deletes what is left in it.
extern std::list<wkxEventWindow*>* wkxWindowList;

extern wkxEventWindow* wkxCurrentWindow; // the selected window; takes keys
extern wkxEventWindow* wkxClickWindow;   // took the last press; gets releases
extern wkxEventWindow* wkxHoverWindow;   // last told of the pointer
extern wkxEventWindow* wkxCaptureWindow; // gets every pointer move while set

// The framework window of a toolbox window, or none.
wkxEventWindow* wkxFindWindow(plat::WindowRef window);
// The front framework window, passing over see-through windows.
wkxEventWindow* wkxFrontFrameworkWindow();
// The first window from the front that is modal and active, or none.
wkxEventWindow* wkxFrontActiveModalWindow();
// Every window saves its state for suspension, then the cursor is reset.
void wkxSuspendAllWindows();
// Every window restores its state, then the current window is activated.
void wkxResumeAllWindows();
