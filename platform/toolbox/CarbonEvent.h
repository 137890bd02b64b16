#pragma once
// Event objects with a class, a kind and typed parameters, sent to event
// targets (the application, and later windows and controls). A target keeps
// a stack of handlers; the newest matching handler runs first, and a handler
// that answers kEventNotHandled passes the event on to the next one, then to
// the target's parent.

#include "platform/toolbox/Events.h"
#include "platform/toolbox/System.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace plat {

constexpr OSStatus kEventNotHandled = -9874;
constexpr OSStatus kEventParameterNotFound = -9870;

// Event classes and the kinds the program uses.
constexpr uint32_t kClassMouse = osType("mous");
constexpr uint32_t kClassKeyboard = osType("keyb");
constexpr uint32_t kClassApplication = osType("appl");
constexpr uint32_t kClassCommand = osType("cmds");
constexpr uint32_t kClassMenu = osType("menu");
constexpr uint32_t kClassService = osType("serv");
constexpr uint32_t kClassSystem = osType("macs");
constexpr uint32_t kClassTextInput = osType("text");
constexpr uint32_t kClassWindow = osType("wind");
constexpr uint32_t kClassControl = osType("cntl");

enum : uint32_t {
    kMouseKindDown = 1,
    kMouseKindUp = 2,
    kMouseKindMoved = 5,
    kMouseKindDragged = 6,
    kMouseKindEntered = 8,
    kMouseKindExited = 9,
    kMouseKindWheel = 10,
    kKeyKindRawDown = 1,
    kKeyKindRawRepeat = 2,
    kKeyKindRawUp = 3,
    kKeyKindModifiersChanged = 4,
    kAppKindActivated = 1,
    kAppKindDeactivated = 2,
    kCommandKindProcess = 1,
    kCommandKindUpdateStatus = 2,
    kSystemKindUserSessionActivated = 10,
    kSystemKindUserSessionDeactivated = 11,
    kTextKindUnicodeForKey = 2,
    kWindowKindUpdate = 1,
    kControlKindTextChanged = 5, // an edit-text control's change notice
};

// Commands of the Edit menu, the direct object (HICommand) of command events.
constexpr uint32_t kHICommandUndo = osType("undo");
constexpr uint32_t kHICommandRedo = osType("redo");
constexpr uint32_t kHICommandCut = osType("cut ");
constexpr uint32_t kHICommandCopy = osType("copy");
constexpr uint32_t kHICommandPaste = osType("past");
constexpr uint32_t kHICommandClear = osType("clea");
constexpr uint32_t kHICommandSelectAll = osType("sall");

// Parameter names.
constexpr uint32_t kParamDirectObject = osType("----");
constexpr uint32_t kParamKeyModifiers = osType("kmod");  // uint32_t, event-record modifier bits
constexpr uint32_t kParamMouseButton = osType("mbtn");   // uint16_t, 1 primary
constexpr uint32_t kParamMouseLocation = osType("mloc"); // Point, global
constexpr uint32_t kParamKeyCode = osType("kcod");       // uint32_t virtual key code
constexpr uint32_t kParamKeyCharCode = osType("kchr");   // uint32_t character byte
constexpr uint32_t kParamWheelAxis = osType("mwax");     // uint16_t, 0 x, 1 y
constexpr uint32_t kParamWheelDelta = osType("mwdl");    // int32_t
constexpr uint32_t kParamText = osType("tstx");          // std::string, UTF-8
constexpr uint32_t kParamClickCount = osType("ccnt");    // uint32_t, 1 single, 2 double...
constexpr uint32_t kParamCommandEnabled = osType("cmen"); // uint32_t, 1 enabled, answered by handlers

struct HICommand {
    uint32_t attributes = 0;
    uint32_t commandID = 0;
};

class CarbonEvent {
  public:
    // Objects (a control as the direct object) travel as their address; the
    // receiver checks that the object still lives.
    using Value =
        std::variant<uint32_t, int32_t, uint16_t, Point, HICommand, std::string, const void*>;

    CarbonEvent(uint32_t eventClass, uint32_t kind, uint32_t ticks = 0)
        : class_(eventClass), kind_(kind), ticks_(ticks) {}
    uint32_t eventClass() const { return class_; }
    uint32_t kind() const { return kind_; }
    uint32_t ticks() const { return ticks_; }
    bool is(uint32_t eventClass, uint32_t kind) const {
        return class_ == eventClass && kind_ == kind;
    }

    template <class T> void set(uint32_t name, T value) { params_[name] = Value(std::move(value)); }
    // kEventParameterNotFound when the parameter is missing or of another type.
    template <class T> OSStatus get(uint32_t name, T* out) const {
        auto it = params_.find(name);
        if (it == params_.end()) return kEventParameterNotFound;
        const T* v = std::get_if<T>(&it->second);
        if (!v) return kEventParameterNotFound;
        if (out) *out = *v;
        return kNoErr;
    }

  private:
    uint32_t class_;
    uint32_t kind_;
    uint32_t ticks_;
    std::map<uint32_t, Value> params_;
};

struct EventTypeSpec {
    uint32_t eventClass;
    uint32_t kind;
};

class EventTarget;
struct EventHandler;
using EventHandlerRef = std::shared_ptr<EventHandler>;

// Passed to a handler so that it can call the handlers below it.
class EventHandlerCall {
  public:
    OSStatus callNext(CarbonEvent& event);

  private:
    friend class EventTarget;
    EventHandlerCall(const EventTarget& target, std::vector<EventHandlerRef> below)
        : target_(target), below_(std::move(below)) {}
    const EventTarget& target_;
    std::vector<EventHandlerRef> below_;
    bool passedOn_ = false; // callNext ran the handlers below and the parent
};

using EventHandlerProc = std::function<OSStatus(EventHandlerCall& next, CarbonEvent& event)>;

struct EventHandler {
    std::vector<EventTypeSpec> types;
    EventHandlerProc proc;
    EventTarget* target = nullptr;
    bool removed = false;
    bool handles(const CarbonEvent& e) const;
};

class EventTarget {
  public:
    explicit EventTarget(EventTarget* parent = nullptr) : parent_(parent) {}
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;
    ~EventTarget();

    EventTarget* parent() const { return parent_; }
    void setParent(EventTarget* parent) { parent_ = parent; }

    EventHandlerRef install(std::vector<EventTypeSpec> types, EventHandlerProc proc);
    static void remove(const EventHandlerRef& handler);

    // Runs the handlers for the event, newest first, then the parent's;
    // kEventNotHandled when nobody took it.
    OSStatus send(CarbonEvent& event) const;

  private:
    friend class EventHandlerCall;
    OSStatus run(std::vector<EventHandlerRef> handlers, CarbonEvent& event) const;

    EventTarget* parent_;
    std::vector<EventHandlerRef> handlers_; // newest first
};

// Turns a mouse or keyboard event into a classic record; false for events
// that have no classic form. Text typed by a key (with its key code) is
// that key's key-down.
bool convertToEventRecord(const CarbonEvent& event, EventRecord* out);

} // namespace plat
