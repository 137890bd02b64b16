#pragma once
// A control class made of plain procedures: one handler answers the
// control events the class has a procedure for, so that a simple control
// is its drawing, its parts and its press. Main thread only.

#include "platform/hitoolbox/CustomControls.h"

#include <string_view>

namespace plat {

struct ControlClassProcs {
    // The features answered at initialise, after `initialize` ran.
    uint32_t features = 0;
    void (*initialize)(HIControlRef control) = nullptr;
    void (*dispose)(HIControlRef control) = nullptr;
    void (*draw)(HIControlRef control) = nullptr;
    // The part at a local point (0 none).
    int16_t (*hitTest)(HIControlRef control, Point local) = nullptr;
    // Follows a press from a local point; the part it ends on (0 none).
    int16_t (*track)(HIControlRef control, Point local) = nullptr;
    void (*hit)(HIControlRef control, uint32_t modifiers) = nullptr;
    // Control data by tag; the size is the buffer's, and get may change it
    // to the size it wrote. kControlDataNotFound for a tag it does not keep.
    OSStatus (*setData)(HIControlRef control, uint32_t tag, void* buffer, int32_t& size) = nullptr;
    OSStatus (*getData)(HIControlRef control, uint32_t tag, void* buffer, int32_t& size) = nullptr;
};

// Registers the class unless it is registered; true when it is. The
// procedures are kept by address, so they must outlive the class (a
// static). Value changes are answered and need no procedure.
bool registerControlClass(std::string_view identifier, const ControlClassProcs& procs);

// The value an offset along a travel of that many pixels stands for: the
// nearest step between the control's minimum and maximum, the offset
// clamped to the travel; the minimum when there is no travel or range.
int32_t controlValueAtOffset(HIControlRef control, int offset, int travel);

} // namespace plat
