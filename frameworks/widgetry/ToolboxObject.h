#pragma once
// The registration side of Widgetry's classes: the static protocol every
// class offers (ToolboxObjectBase), the event handler an object installs on
// its control or window (CarbonEventHandler), the registrator that keeps a
// class registered while it lives, and the 'brim'/'Clas' property that
// links a control or window to its object.

#include "platform/hitoolbox/CustomControls.h"

#include <cstring>
#include <iterator>
#include <string>

namespace Widgetry {

using plat::OSStatus;
constexpr OSStatus eventNotHandledErr = plat::kEventNotHandled;
constexpr OSStatus controlPropertyNotFoundErr = -5603;
constexpr uint32_t kObjectLinkCreator = plat::osType("brim");
constexpr uint32_t kObjectLinkTag = plat::osType("Clas");

class ToolboxObjectBase {
  public:
    virtual ~ToolboxObjectBase() = default;
    static const char* GetClassID() { return nullptr; }
    static uint32_t GetHandledEventsCount() { return 0; }
    static const plat::EventTypeSpec* GetHandledEventsSpec() { return nullptr; }
    static OSStatus HandleEventEntry(plat::EventHandlerCall&, plat::CarbonEvent&, void*) {
        return eventNotHandledErr;
    }
    static plat::ToolboxObjectClassRef GetClassReference() { return nullptr; }
};

class CarbonEventHandler {
  public:
    virtual ~CarbonEventHandler() { RemoveHandler(); }
    // Replaces any handler installed before; no proc: HandlerProc.
    OSStatus InitializeHandler(plat::EventTarget& target, plat::ToolboxEventProc proc = nullptr);
    OSStatus AddEventToHandler(uint32_t eventClass, uint32_t kind);
    OSStatus RemoveEventFromHandler(uint32_t eventClass, uint32_t kind);
    void RemoveHandler();
    virtual OSStatus HandleEvent(plat::CarbonEvent&) { return eventNotHandledErr; }
    static OSStatus HandlerProc(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                void* userData);

  private:
    plat::EventHandlerRef handler_;
};

class ToolboxObjectRegistrator {
  public:
    ToolboxObjectRegistrator() = default;
    virtual ~ToolboxObjectRegistrator();
    ToolboxObjectRegistrator(const ToolboxObjectRegistrator&) = delete;
    ToolboxObjectRegistrator& operator=(const ToolboxObjectRegistrator&) = delete;
    OSStatus Register(const char* classID, plat::ToolboxObjectClassRef base, uint32_t count,
                      const plat::EventTypeSpec* events, plat::ToolboxEventProc proc,
                      void* userData);
    plat::ToolboxObjectClassRef GetClassReference() const { return class_; }

  private:
    plat::ToolboxObjectClassRef class_ = nullptr;
    plat::ToolboxEventProc proc_ = nullptr;
};

// The class protocol of a class with no registered base: its class
// reference and the events it lists in kHandledEvents.
template <class Self> class ToolboxRootClass : public ToolboxObjectBase, public CarbonEventHandler {
  public:
    static plat::ToolboxObjectClassRef GetBaseClassReference() { return nullptr; }
    static uint32_t GetHandledEventsCount() { return uint32_t(std::size(Self::kHandledEvents)); }
    static const plat::EventTypeSpec* GetHandledEventsSpec() { return Self::kHandledEvents; }
    static void SetClassReference(plat::ToolboxObjectClassRef r) { msClassReference = r; }
    static plat::ToolboxObjectClassRef GetClassReference() { return msClassReference; }

  private:
    static inline plat::ToolboxObjectClassRef msClassReference = nullptr;
};

// Registers class T once: a class already registered is left as it is.
// Register a base class before the classes derived from it.
template <class T>
OSStatus RegisterToolboxObject(ToolboxObjectRegistrator& r, void* userData = nullptr) {
    if (T::GetClassReference()) return 0;
    OSStatus err =
        r.Register(T::GetClassID(), T::GetBaseClassReference(), T::GetHandledEventsCount(),
                   T::GetHandledEventsSpec(), T::HandleEventEntry, userData);
    if (err == 0) T::SetClassReference(r.GetClassReference());
    return err;
}

// The object link: the object's address in the property (0 for none).
template <class Holder> void SetObjectLink(Holder& holder, const void* object) {
    std::vector<uint8_t> bytes(sizeof object);
    std::memcpy(bytes.data(), &object, sizeof object);
    holder.setProperty(kObjectLinkCreator, kObjectLinkTag, std::move(bytes));
}
// controlPropertyNotFoundErr without the property.
template <class T, class Holder> OSStatus GetObjectLink(const Holder& holder, T** out) {
    *out = nullptr;
    const std::vector<uint8_t>* bytes = holder.property(kObjectLinkCreator, kObjectLinkTag);
    if (!bytes || bytes->size() != sizeof(void*)) return controlPropertyNotFoundErr;
    void* p = nullptr;
    std::memcpy(&p, bytes->data(), sizeof p);
    *out = static_cast<T*>(p);
    return 0;
}

} // namespace Widgetry
