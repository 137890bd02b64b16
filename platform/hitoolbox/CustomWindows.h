#pragma once
// Custom windows: windows made from a toolbox object class, whose frame is
// what the class's handlers answer to the window-definition events (get
// region, hit test, draw frame), sent to the window's event target.

#include "platform/hitoolbox/ToolboxObject.h"
#include "platform/toolbox/Window.h"
#include "platform/toolbox/WindowServer.h"

namespace plat {

enum : uint32_t {
    kWindowKindShown = 24,
    kWindowKindHidden = 25,
    kWindowKindDrawFrame = 1000,
    kWindowKindDrawPart = 1001,
    kWindowKindGetRegion = 1002,
    kWindowKindHitTest = 1003,
    kWindowKindInit = 1004,
    kWindowKindDispose = 1005,
    kWindowKindDragHilite = 1006,
    kWindowKindStateChanged = 1009,
    kWindowKindPaint = 1013,
};

constexpr uint32_t kParamWindowFeatures = osType("wftr");     // uint32_t
constexpr uint32_t kParamWindowDefPart = osType("wdpc");      // uint16_t
constexpr uint32_t kParamWindowRegionCode = osType("wshp");   // uint16_t
constexpr uint32_t kParamRegionHandle = osType("rgnh");       // pointer to Region
constexpr uint32_t kParamWindowDragHilite = osType("wdhf");   // uint16_t, 0 or 1
constexpr uint32_t kParamWindowStateChanged = osType("wscf"); // uint32_t

// The parts a window's hit test answers (kParamWindowDefPart); the window
// manager reports them as its own parts (kInContent, kInDrag, ...).
enum : int16_t {
    kWindowDefNoHit = 0,
    kWindowDefInContent = 1,
    kWindowDefInDrag = 2,
    kWindowDefInGrow = 3,
    kWindowDefInGoAway = 4,
    kWindowDefInZoomIn = 5,
    kWindowDefInZoomOut = 6,
    kWindowDefInCollapseBox = 9,
    kWindowDefInProxyIcon = 10,
    kWindowDefInStructure = 13,
};
int16_t windowPartOfDefinitionPart(int16_t part);

// Makes a hidden window of the class: its handlers are installed on the
// window's target and window init is sent with the window as direct object
// (kParamWindowFeatures answered). A status other than 0 disposes of the
// window again.
WindowRef createCustomWindow(ToolboxObjectClassRef cls, WindowClass windowClass,
                             uint32_t attributes, const Rect& content, OSStatus* status = nullptr);
// Sends window dispose, then disposes of the window and its custom controls.
void disposeCustomWindow(WindowRef window);
// Shows (hides) a window and then sends it window shown (hidden); nothing
// when it is already so.
void showCustomWindow(WindowRef window);
void hideCustomWindow(WindowRef window);

} // namespace plat
