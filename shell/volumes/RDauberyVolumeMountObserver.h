#pragma once
// Notices the program's disc being inserted: on every volume-mounted event
// it looks at the volume's name, and for the disc tells the folder layout
// where the disc is and announces it inside the process with
// "DauberyVolumeMountedNotification". One per process, made on first use.

#include "platform/core/notify/NotificationCenter.h"
#include "platform/toolbox/CarbonEvent.h"

#include <functional>
#include <string>

namespace Pictorion {

inline constexpr const char* kVolumeMountedNotification = "DauberyVolumeMountedNotification";
inline constexpr const char* kVolumeMountObserverObject = "Daubery Studio Volume Mount Observer";

class RDauberyVolumeMountObserver {
  public:
    // The observer, made and installed on the first call.
    static RDauberyVolumeMountObserver* Get();

    // Installs the handler of volume events on the application's event
    // target and starts the volume watcher.
    virtual void Install();
    // Removes the handler.
    virtual ~RDauberyVolumeMountObserver();
    virtual plat::NotificationCenter& GetNotificationCenter();
    virtual const char* GetNotificationName();
    virtual const char* GetNotificationObject();
    // Every event is answered "not handled", so that others see it too.
    virtual plat::OSStatus HandleEvent(plat::EventHandlerCall& handlerCall,
                                       plat::CarbonEvent& event);

    // A volume name counts as the disc's when it begins the disc's name
    // ("Dau", "Daubery") or begins with it ("Daubery Studio 2").
    static bool IsDiscName(const std::string& name);

    // Where a disc's root is offered; the folder layout's by default.
    using DiscOffer = std::function<void(const std::string& root)>;
    static void SetDiscOffer(DiscOffer offer);
    // Drops the observer (tests: a new event manager was made).
    static void Reset();

  protected:
    RDauberyVolumeMountObserver() = default;

  private:
    plat::EventHandlerRef handler_;
};

} // namespace Pictorion
