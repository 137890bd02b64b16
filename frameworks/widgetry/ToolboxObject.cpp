/*
 * Installs and removes event handlers and registers toolbox classes, tying both to the lifetime of
 * the C++ objects that hold them. A handler passes its own address along as user data, and
 * HandlerProc uses it to get back to the object and its virtual HandleEvent.
 */
#include "frameworks/widgetry/ToolboxObject.h"

namespace Widgetry {

OSStatus CarbonEventHandler::InitializeHandler(plat::EventTarget& target,
                                               plat::ToolboxEventProc proc) {
    RemoveHandler();
    // Installed with an empty event list; AddEventToHandler adds the events one by one.
    handler_ = plat::installEventHandler(target, {}, proc ? proc : HandlerProc, this);
    return handler_ ? 0 : plat::kParamErr;
}

OSStatus CarbonEventHandler::AddEventToHandler(uint32_t eventClass, uint32_t kind) {
    return plat::addEventTypeToHandler(handler_, {eventClass, kind});
}

OSStatus CarbonEventHandler::RemoveEventFromHandler(uint32_t eventClass, uint32_t kind) {
    return plat::removeEventTypeFromHandler(handler_, {eventClass, kind});
}

void CarbonEventHandler::RemoveHandler() {
    if (handler_) plat::EventTarget::remove(handler_);
    // Clearing the reference makes a second call harmless, as when the destructor follows an
    // explicit removal.
    handler_.reset();
}

// Answered events stop here; the others go on to the next handler.
OSStatus CarbonEventHandler::HandlerProc(plat::EventHandlerCall&, plat::CarbonEvent& event,
                                         void* userData) {
    if (!userData) return eventNotHandledErr;
    return static_cast<CarbonEventHandler*>(userData)->HandleEvent(event);
}

ToolboxObjectRegistrator::~ToolboxObjectRegistrator() {
    // A registrator whose registration was skipped or failed holds null and unregisters nothing.
    if (class_) plat::unregisterToolboxObjectClass(class_);
}

OSStatus ToolboxObjectRegistrator::Register(const char* classID, plat::ToolboxObjectClassRef base,
                                            uint32_t count, const plat::EventTypeSpec* events,
                                            plat::ToolboxEventProc proc, void* userData) {
    // A null event list is fine as long as the count is 0.
    if (!classID || (count && !events)) return plat::kParamErr;
    proc_ = proc;
    return plat::registerToolboxObjectClass(classID, base, {events, count}, proc, userData,
                                            &class_);
}

} // namespace Widgetry
