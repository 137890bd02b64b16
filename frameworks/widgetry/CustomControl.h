#pragma once
// The base of Widgetry's controls: the control events of its class become
// calls of virtual operations with plain defaults, and drawing goes through
// a y-up drawing context set up over the control's rectangle.

#include "frameworks/widgetry/ToolboxObject.h"
#include "platform/hitoolbox/DrawContext.h"

#include <iterator>
#include <string>
#include <vector>

namespace Widgetry {

using plat::CGRect;
using plat::DrawContext;
using plat::HIControlRef;

constexpr int16_t kControlIndicatorPart = 129;

// Accessibility events and their parameters.
enum : uint32_t {
    kAccessibleGetAllAttributeNames = 21,
    kAccessibleGetNamedAttribute = 22,
    kAccessibleSetNamedAttribute = 23,
    kAccessibleIsNamedAttributeSettable = 24,
    kAccessibleGetAllActionNames = 41,
    kAccessiblePerformNamedAction = 42,
    kAccessibleGetNamedActionDescription = 44,
};
constexpr uint32_t kParamAttributeNames = plat::osType("atns");    // pointer to vector<string>
constexpr uint32_t kParamAttributeName = plat::osType("atnm");     // std::string
constexpr uint32_t kParamAttributeValue = plat::osType("atvl");    // std::string
constexpr uint32_t kParamAttributeSettable = plat::osType("atst"); // uint32_t, 0 or 1
constexpr uint32_t kParamActionNames = plat::osType("acns");       // pointer to vector<string>
constexpr uint32_t kParamActionName = plat::osType("acnm");        // std::string

class CustomControl : public ToolboxRootClass<CustomControl> {
  public:
    explicit CustomControl(HIControlRef control) : control_(control) {}
    ~CustomControl() override = default;

    HIControlRef GetControlRef() const { return control_; }
    OSStatus PostConstructor(plat::CarbonEvent& initEvent);

    virtual void onInitialize();
    virtual void onDispose();
    virtual uint32_t onGetFeatures();
    virtual void onGetRegion(int16_t part, plat::Region* region);
    virtual OSStatus onHit(int16_t part, uint32_t modifiers);
    virtual void onSimulateHit(int16_t*, uint32_t*) {}
    virtual int16_t onHitTest(const plat::Point* where);
    virtual OSStatus onSetData(int16_t, uint32_t, int32_t, void*) { return 0; }
    virtual OSStatus onGetData(int16_t, uint32_t, int32_t* size, void*) {
        *size = 0;
        return 0;
    }
    virtual int16_t onTrack(plat::Point* where, uint32_t* modifiers);
    virtual void onBeginTrack() {}
    virtual void onEndTrack(int16_t) {}
    virtual void onTrackingMouseEntered() {}
    virtual void onTrackingMouseExited() {}
    virtual void onTrackingMouseDragged() {}
    virtual void onBoundsChanged(uint32_t, const plat::Rect*, const plat::Rect*,
                                 const plat::Rect*) {}
    virtual void MoveCustomControl(int16_t left, int16_t top);
    virtual void MoveCustomControlBy(int16_t dh, int16_t dv);
    virtual void SizeCustomControl(int16_t width, int16_t height);
    virtual void SizeCustomControlBy(int16_t dw, int16_t dh);
    virtual OSStatus onSetCursor(const plat::Point*, uint32_t);
    virtual OSStatus onDraw();
    // Accessibility: names and values are UTF-8; a missing role or title is
    // empty.
    virtual OSStatus AXGetAllAttributeNames(std::vector<std::string>* names);
    virtual OSStatus AXGetNamedAttribute(const std::string* name, plat::CarbonEvent* event);
    virtual OSStatus AXSetNamedAttribute(const std::string*, plat::CarbonEvent*) {
        return eventNotHandledErr;
    }
    virtual OSStatus AXIsNamedAttributeSettable(const std::string*, bool*) {
        return eventNotHandledErr;
    }
    virtual OSStatus AXGetAllActionNames(std::vector<std::string>*) { return eventNotHandledErr; }
    virtual OSStatus AXPerformNamedAction(const std::string*) { return eventNotHandledErr; }
    virtual OSStatus AXGetNamedActionDescription(const std::string*, std::string*,
                                                 plat::CarbonEvent*) {
        return eventNotHandledErr;
    }
    virtual std::string AXGetControlRole() { return {}; }
    virtual std::string AXGetControlTitle() { return {}; }
    virtual void CGDrawWillBegin() {}
    virtual void CGDrawDidEnd() {}
    virtual void DrawInContext(DrawContext&, const CGRect&) {}
    virtual OSStatus HandleControlEvent(plat::CarbonEvent& event);

    // The class protocol.
    static const char* GetClassID() { return "com.TSY.BrimApp.CustomControl"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {
        {plat::kClassControl, plat::kControlKindInitialize},
        {plat::kClassControl, plat::kControlKindDispose},
        {plat::kClassControl, plat::kControlKindHit},
        {plat::kClassControl, plat::kControlKindSimulateHit},
        {plat::kClassControl, plat::kControlKindHitTest},
        {plat::kClassControl, plat::kControlKindDraw},
        {plat::kClassControl, plat::kControlKindSetCursor},
        {plat::kClassControl, plat::kControlKindTrack},
        {plat::kClassControl, plat::kControlKindGetPartRegion},
        {plat::kClassControl, plat::kControlKindSetData},
        {plat::kClassControl, plat::kControlKindGetData},
        {plat::kClassControl, plat::kControlKindBoundsChanged},
        {plat::kClassAccessibility, kAccessibleGetAllAttributeNames},
        {plat::kClassAccessibility, kAccessibleGetNamedAttribute},
        {plat::kClassAccessibility, kAccessibleSetNamedAttribute},
        {plat::kClassAccessibility, kAccessibleIsNamedAttributeSettable},
        {plat::kClassAccessibility, kAccessibleGetAllActionNames},
        {plat::kClassAccessibility, kAccessiblePerformNamedAction},
        {plat::kClassAccessibility, kAccessibleGetNamedActionDescription},
    };
    static OSStatus HandleEventEntry(plat::EventHandlerCall& next, plat::CarbonEvent& event,
                                     void* userData);

  protected:
    // The owner window's port.
    plat::GraphicsPort& Port() const { return control_->window()->port(); }
    // The control's rectangle in the drawing context's y-up coordinates.
    CGRect ControlCGRect() const;

  private:
    OSStatus HandleAccessibilityEvent(plat::CarbonEvent& event);
    HIControlRef control_;
};

// Reads the control of an event's direct object.
OSStatus ControlOfEvent(const plat::CarbonEvent& event, HIControlRef* out);

// The procedure of a class derived from CustomControl: makes a T over the
// control on control initialise; the other events go on.
template <class T>
OSStatus MakeObjectOnInitialize(plat::CarbonEvent& event, HIControlRef* control, bool* made) {
    *made = false;
    OSStatus err = ControlOfEvent(event, control);
    if (err != 0) return err;
    if (!event.is(plat::kClassControl, plat::kControlKindInitialize)) return eventNotHandledErr;
    T* object = new T(*control);
    *made = true;
    return object->PostConstructor(event);
}

// The class protocol of a class derived from a registered base: its own
// class reference, its base's, and the events it lists in kHandledEvents.
// The default procedure makes the object on control initialise and leaves
// every other event to the base's procedure.
template <class Self, class Base> class ToolboxClass : public Base {
  public:
    using Base::Base;
    static plat::ToolboxObjectClassRef GetBaseClassReference() { return Base::GetClassReference(); }
    static uint32_t GetHandledEventsCount() { return uint32_t(std::size(Self::kHandledEvents)); }
    static const plat::EventTypeSpec* GetHandledEventsSpec() { return Self::kHandledEvents; }
    static OSStatus HandleEventEntry(plat::EventHandlerCall&, plat::CarbonEvent& event, void*) {
        HIControlRef control = nullptr;
        bool made = false;
        return MakeObjectOnInitialize<Self>(event, &control, &made);
    }
    static void SetClassReference(plat::ToolboxObjectClassRef r) { msClassReference = r; }
    static plat::ToolboxObjectClassRef GetClassReference() { return msClassReference; }

  private:
    static inline plat::ToolboxObjectClassRef msClassReference = nullptr;
};

constexpr plat::EventTypeSpec kInitializeEvent = {plat::kClassControl,
                                                  plat::kControlKindInitialize};

} // namespace Widgetry
