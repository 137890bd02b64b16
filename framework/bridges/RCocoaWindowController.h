#pragma once
// Windows run modally by class name, with options in and out as
// dictionaries. A controller class registers under its name; the program
// opens one through Pictorion::RCocoaWindowHandle. The modal loop survives
// application switches: coming back to the program with another window in
// front aborts the pass, and the loop starts again with the modal window
// made key.

#include "framework/windows/wkxWindow.h"

#include "platform/core/Value.h"
#include "platform/toolbox/CarbonEvent.h"

#include <functional>
#include <memory>
#include <string>

// The modal result of a controller without a window.
inline constexpr int32_t kRCocoaModalNoWindow = -1001;
// The result of a pass aborted by reactivation.
inline constexpr int32_t kRCocoaModalAborted = -1000;

class RCocoaWindowController {
  public:
    using Factory = std::function<std::unique_ptr<RCocoaWindowController>()>;
    // Makes the class known by name (replacing an earlier one of the name).
    static void registerClass(const std::string& name, Factory factory);
    static void unregisterClass(const std::string& name);
    // A new controller of the named class, or null.
    static std::unique_ptr<RCocoaWindowController> make(const std::string& name);

    RCocoaWindowController() = default;
    RCocoaWindowController(const RCocoaWindowController&) = delete;
    RCocoaWindowController& operator=(const RCocoaWindowController&) = delete;
    virtual ~RCocoaWindowController();

    // The window run modally; null without one.
    virtual wkxWindow* window() const { return window_; }
    void setWindow(wkxWindow* window) { window_ = window; }

    // Runs performRunModal again while a pass was interrupted; the last result.
    virtual int32_t runModal();
    // The same loop around runModalForWindow.
    int32_t runModalForWindow(wkxWindow* window);
    // One modal pass over the controller's window.
    virtual int32_t performRunModal();
    // Ends the modal pass with `code` and hides the window; from anywhere on
    // the main thread (an event's handler, a timer), without waiting for input.
    virtual void stopModalWithCode(int32_t code);

    virtual void setInputOptions(const plat::ValueRef& /*options*/) {}
    // The controller's results; an empty dictionary here.
    virtual plat::ValueRef outputOptions() const { return plat::Value::dictionary(); }

    bool isModalSessionInterrupted() const { return interrupted_; }

  protected:
    // A modal pass over `window`: shown and selected, events processed until
    // the pass stops or is aborted.
    int32_t runModalSession(wkxWindow* window);

  private:
    int32_t modalLoop(const std::function<int32_t()>& pass);
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    void abortModalWindowIfNeeded();

    wkxWindow* window_ = nullptr;
    wkxWindow* modalWindow_ = nullptr;
    bool interrupted_ = false;
    bool stopped_ = false;
    bool abortCheckPending_ = false;
    int32_t stopCode_ = 0;
    plat::EventHandlerRef activation_;
};

// A window that always hides while the application is inactive.
class RCocoaModalWindow : public wkxWindow {
  public:
    explicit RCocoaModalWindow(wkxWindow* parent) : wkxWindow(parent) { setHiddenWhileInactive(true); }
    void setHidesOnDeactivate(bool /*hides*/) { setHiddenWhileInactive(true); }
    bool hidesOnDeactivate() const { return true; }
    bool hiddenWhileInactive() const override { return true; }
};

namespace Pictorion {

// Holds one controller made by class name, or none; its operations do
// nothing without one, but RunModal still announces the modal state.
class RCocoaWindowHandle {
  public:
    explicit RCocoaWindowHandle(const std::string& className);
    ~RCocoaWindowHandle();
    RCocoaWindowHandle(const RCocoaWindowHandle&) = delete;
    RCocoaWindowHandle& operator=(const RCocoaWindowHandle&) = delete;

    void SetInputOptions(const plat::ValueRef& options);
    // A copy of the controller's results; null without a controller.
    plat::ValueRef OutputOptions() const;
    // Tells the application the modal state begins (5578, value 1), runs the
    // controller modally, tells it the state ended (5573, value 0).
    int32_t RunModal();

    RCocoaWindowController* controller() const { return controller_.get(); }

  private:
    std::unique_ptr<RCocoaWindowController> controller_;
};

// Messages announcing a modal window's state to the application.
inline constexpr uint32_t kRCocoaModalBeginsMessage = 5578;
inline constexpr uint32_t kRCocoaModalEndsMessage = 5573;

} // namespace Pictorion
