#pragma once
// Something that sends a command: its identifier, and the target the
// command goes to. With a target the command event is posted to the event
// queue and handled at the next pass of the event loop, so that the sender
// (a control inside its own mouse handler) is not torn down under itself;
// without one it is handled at once.

#include "frameworks/albumport/XTypes.h"

class XActor {
  public:
    virtual ~XActor() = default;
    virtual void SendCommand();
    virtual ControlRef GetCommandControl() = 0;
    virtual UInt32 GetCommandAttributes() = 0;

    void SetCommandID(UInt32 commandID) { mCommandID = commandID; }
    void SetCommandTarget(EventTargetRef target) { mCommandTarget = target; }
    UInt32 GetCommandID() const { return mCommandID; }
    EventTargetRef GetCommandTarget() const { return mCommandTarget; }

  private:
    UInt32 mCommandID = 0;
    EventTargetRef mCommandTarget = nullptr;
};
