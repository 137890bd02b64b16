#pragma once
// The base of the panel class layer. A controller passes the commands it
// does not answer to the next controller of its chain. An event handler
// receives toolbox events through one shared callback and is counted: it
// holds one more reference while its callback runs, so an object that
// closes itself inside HandleEvent is deleted only when the callback ends.
//
// Operations that meet a failing toolbox status throw it as a long;
// callbacks registered with the toolbox never throw, they answer statuses.
// Main thread only.

#include "frameworks/albumport/XTypes.h"

#include <vector>

class XController {
  public:
    explicit XController(XController* next = nullptr) : mNext(next) {}
    virtual ~XController();

    // Whether the command was handled; the base asks the next controller.
    virtual bool DoCommand(UInt32 commandID);
    // Calls Close().
    virtual void TryToClose();
    // Deletes the object.
    virtual void Close();

    XController* GetNextController() const { return mNext; }
    void SetNextController(XController* next) { mNext = next; }

  private:
    XController* mNext;
};

class XEventHandler : public XController {
  public:
    XEventHandler();
    ~XEventHandler() override;
    XEventHandler(const XEventHandler&) = delete;
    XEventHandler& operator=(const XEventHandler&) = delete;

    XEventHandler* Retain();
    // Deletes the object when the count was 1.
    void Release();
    void Close() override;

    // The first call installs the shared callback on the target for the
    // types; later calls add the types to that handler (their target is
    // not used). A failing status is thrown.
    virtual void WantEventTypes(EventTargetRef target, UInt32 count, const EventTypeSpec* types);
    // The default answers command-process events through DoCommand.
    virtual bool HandleEvent(EventRef event);

    // The handlers after this one, inside a callback only.
    OSStatus CallNextEventHandler(EventRef event);
    EventRef GetCurrentEvent() const { return mEvents.empty() ? nullptr : mEvents.back(); }
    const HICommand* GetCurrentCommand() const { return mCommand; }
    const HICommandExtended* GetCurrentExtendedCommand() const { return mCommand; }
    UInt32 GetRetainCount() const { return mCount; }

    void PushEvent(EventRef event);
    void DropEvent();

    static OSStatus TheEventHandler(EventHandlerCallRef call, EventRef event, void* userData);

  private:
    EventHandlerCallRef mCall = nullptr;
    EventHandlerRef mHandler;
    std::vector<EventRef> mEvents;
    const HICommand* mCommand = nullptr;
    UInt32 mCount = 1;
};
