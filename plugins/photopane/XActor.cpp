#include "plugins/photopane/XActor.h"

#include "frameworks/albumport/iAppsModelController.h"

#include "platform/hitoolbox/CustomControls.h"
#include "platform/toolbox/EventManager.h"

// Queued events are offered to the application target, where the panel's
// window controller takes its commands; so a command with a target travels
// through the queue to it.
void XActor::SendCommand() {
    const UInt32 attributes = GetCommandAttributes();
    if (mCommandTarget) {
        XPostCommand(mCommandID, attributes);
        return;
    }
    plat::CarbonEvent event(plat::kClassCommand, plat::kCommandKindProcess,
                            plat::events().tickCount());
    event.set(plat::kParamDirectObject, plat::HICommand{attributes, mCommandID});
    ControlRef control = GetCommandControl();
    if (control && plat::isCustomControl(control))
        control->target().send(event);
    else
        plat::events().applicationTarget().send(event);
}
