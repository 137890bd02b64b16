#pragma once
// The event queue the program's loop waits on.
//
// Input from the display (keys, mouse, wheel, text, focus) arrives as event
// objects. Waiting for an event first offers each such object to the
// application target's handlers; what they leave unhandled is turned into a
// classic record when it has a classic form. Records posted by the program
// itself and high-level events go straight to the classic queue. Any thread
// may post; waiting, flushing and dispatching belong to the main thread.
// The wait runs the main run loop, so its timers keep firing, and another
// thread's post cuts it short.

#include "platform/core/runloop/RunLoop.h"
#include "platform/toolbox/AppleEvent.h"
#include "platform/toolbox/CarbonEvent.h"
#include "platform/toolbox/Events.h"

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// One piece of user input as a display backend reports it; key codes are
// virtual key codes, points global screen coordinates.
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyRepeat,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMoved,
        Wheel,
        Text,
        // The program's window restored, or minimised: the program comes to
        // the front or goes behind.
        Restored,
        Minimised,
        CloseRequested,     // the user closes the program's window
        TerminateRequested, // the system asks the program to end (a signal)
    };
    Kind kind = Kind::MouseMoved;
    uint8_t keyCode = 0;    // virtual key code
    uint8_t charCode = 0;   // the key's character byte
    uint16_t modifiers = 0; // kCmdKey, kShiftKey, kOptionKey, kControlKey, kAlphaLock
    Point where;
    uint16_t button = 1;
    uint16_t clicks = 1;    // presses in a row at one place, for mouse down and up
    uint16_t wheelAxis = 1; // 0 horizontal, 1 vertical
    int32_t wheelDelta = 0;
    std::string text; // UTF-8, for Text
    // Text typed by a key: keyCode, charCode and modifiers are that key's,
    // and the text stands for its key-down.
    bool typedByKey = false;
};

class EventManager {
  public:
    EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // --- classic queue ---
    // Posts a record of this kind with the current mouse point and
    // modifiers; 1 when the kind is not enabled by the system event mask.
    OSStatus postEvent(uint16_t kind, uint32_t message);
    // Posts a record as it stands (scripted input).
    void postRecord(const EventRecord& record);
    // The next event matching the mask, waiting up to `sleepTicks` (0xFFFFFFFF:
    // no time-out) or, given a mouse point, until the mouse is no longer
    // there. False with a null record when no event came.
    bool waitNextEvent(uint16_t mask, uint32_t sleepTicks, EventRecord* out,
                       const Point* mousePoint = nullptr);
    // Removes queued records whose kinds are in `mask`, stopping at the first
    // one in `stopMask`.
    void flushEvents(uint16_t mask, uint16_t stopMask = 0);
    void setEventMask(uint16_t mask) { systemMask_ = mask; }
    uint16_t eventMask() const { return systemMask_; }

    // --- event objects ---
    EventTarget& applicationTarget() { return appTarget_; }
    // Queues an event object for the application target.
    void postCarbonEvent(CarbonEvent event);
    // Removes queued event objects for which `match` answers true; how many.
    size_t flushCarbonEvents(const std::function<bool(const CarbonEvent&)>& match);

    // --- high-level events ---
    void postAppleEvent(AppleEvent event);
    // Runs the handler installed for the high-level event `record` announced;
    // kAEEventNotHandled without one.
    OSStatus processAppleEvent(const EventRecord& record);
    void installAppleEventHandler(uint32_t eventClass, uint32_t eventID, AppleEventHandler handler,
                                  long refcon);
    void removeAppleEventHandler(uint32_t eventClass, uint32_t eventID);
    // The documents named on the command line, as the launch event: an
    // open-documents (or, with `print`, print-documents) event, or
    // open-application when there are none.
    void postLaunchEvent(const std::vector<std::string>& documents, bool print = false);

    // --- input from the display and the live state ---
    void deliverInput(const InputEvent& input);
    Point mouseLocation() const;
    uint16_t currentModifiers() const;
    bool isButtonDown() const;
    void getKeys(KeyMap* map) const;
    bool isKeyDown(uint8_t virtualKeyCode) const;
    bool isFrontProcess() const { return front_; }

    uint32_t tickCount() const;
    uint32_t doubleClickTime() const { return doubleClickTicks_; }
    void setDoubleClickTime(uint32_t ticks) { doubleClickTicks_ = ticks; }

    void beep();
    int beepCount() const { return beeps_; }
    // Called on a beep (the display rings its bell).
    void setBeepHandler(std::function<void()> handler) { beepHandler_ = std::move(handler); }

    // The main display as the program sees it (its virtual screen).
    struct DisplayInfo {
        int16_t depth = 32;
        int16_t width = 640;
        int16_t height = 480;
    };
    DisplayInfo mainDisplay() const { return display_; }
    // Called when the main display's configuration changes.
    using DisplayNotice = std::function<void()>;
    void setDisplayNoticeHandler(DisplayNotice handler) { displayNotice_ = std::move(handler); }
    // The display backend reports a new configuration.
    void displayChanged(DisplayInfo info);
    // Further functions told of every change, after the handler, until
    // removed by the number added answers.
    int addDisplayObserver(DisplayNotice observer);
    void removeDisplayObserver(int id);

    // Called on the main thread with each pointer event object just before
    // it is sent to its target (mouse tracking regions watch the pointer so).
    using PointerObserver = std::function<void(const CarbonEvent&)>;
    void setPointerObserver(PointerObserver observer) { pointerObserver_ = std::move(observer); }

    size_t pendingCount() const;

  private:
    struct Entry {
        bool isObject = false; // an event object not yet offered to the handlers
        bool inFlight = false; // being offered right now
        EventRecord record;
        std::unique_ptr<CarbonEvent> object;
        std::shared_ptr<AppleEvent> apple; // for high-level records
    };
    bool takeEvent(uint16_t mask, EventRecord* out);
    void push(Entry entry);
    EventRecord stamp(uint16_t kind, uint32_t message) const;
    void setKey(uint8_t code, bool down);

    mutable std::mutex lock_;
    std::list<Entry> queue_;
    uint16_t systemMask_ = kEveryEvent & ~eventMaskOf(kKeyUp);
    EventTarget appTarget_;
    std::shared_ptr<AppleEvent> currentApple_;
    struct AEHandler {
        AppleEventHandler handler;
        long refcon;
    };
    std::map<std::pair<uint32_t, uint32_t>, AEHandler> aeHandlers_;

    std::atomic<int16_t> mouseV_{0}, mouseH_{0};
    std::atomic<uint16_t> modifiers_{0};
    std::atomic<bool> button_{false};
    std::atomic<bool> front_{true};
    KeyMap keys_{};
    uint32_t doubleClickTicks_ = 30;
    int beeps_ = 0;
    std::function<void()> beepHandler_;
    DisplayNotice displayNotice_;
    std::map<int, DisplayNotice> displayObservers_;
    int nextDisplayObserver_ = 1;
    PointerObserver pointerObserver_;
    DisplayInfo display_;
};

// The process's event manager.
EventManager& events();
// Replaces it by a fresh one (tests; also after RunLoop::resetMain).
void resetEvents();

} // namespace plat
