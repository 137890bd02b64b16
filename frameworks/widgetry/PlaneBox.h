/*
 * Declares a control that adds its drawing and class ID to CustomControl and lists initialise as
 * its one handled event.
 */
#pragma once
// A half-transparent black plane.

#include "frameworks/widgetry/CustomControl.h"

namespace Widgetry {

class PlaneBox : public ToolboxClass<PlaneBox, CustomControl> {
  public:
    using ToolboxClass::ToolboxClass;
    void DrawInContext(DrawContext& cg, const CGRect& r) override;

    static const char* GetClassID() { return "com.tsy.PlaneBox.control"; }
    static constexpr plat::EventTypeSpec kHandledEvents[] = {kInitializeEvent};
};

} // namespace Widgetry
