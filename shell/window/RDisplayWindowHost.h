#pragma once
// What the main window asks of the application: the conversions between
// the screen and the canvas, the layout's rectangles, the current screen,
// the mode record's switches, the Dock auto-hide word, the debug flag, and
// the messages it sends the application. The application implements it;
// tests use a double.

#include "framework/graphics/rects.h"

#include <cstdint>
#include <string>

namespace Pictorion {

class IEaselView;
class RModule;

// Which screen is current.
enum class RModuleKind { None, Splash, Easel, Picker, Player };

class RDisplayWindowHost {
  public:
    virtual ~RDisplayWindowHost() = default;

    virtual dcPoint ScreenToCanvas(dcPoint p) = 0;
    virtual dcPoint CanvasToScreen(dcPoint p) = 0;
    virtual dcRect ScreenToCanvasRect(const dcRect& r) = 0;
    // The layout's display and main-window rectangles, and the canvas's.
    virtual dcRect GetDisplayRect() = 0;
    virtual dcRect GetWindowRect() = 0;
    virtual dcRect GetCanvasRect() = 0;
    // The mouse in canvas coordinates, packed (vertical high).
    virtual int32_t GetMouseInCanvas() = 0;

    // The current screen (none before the first), which one it is, and the
    // easel when it is the easel.
    virtual RModule* CurrentModule() = 0;
    virtual RModuleKind CurrentModuleKind() = 0;
    virtual IEaselView* CurrentEasel() = 0;

    // The mode record: whether there is one, and its switches.
    virtual bool HasModeRecord() = 0;
    virtual bool MenuBarHiding() = 0;
    virtual bool ToolSoundsOn() = 0;
    // Small-kids mode's locked interface is in force.
    virtual bool LockedInterface() = 0;
    virtual void SetDockAutoHide(int16_t on) = 0;

    virtual bool DebugFlag() = 0;
    virtual void ToggleDebugFlag() = 0;

    // A message to the application's own handler.
    virtual void SendToApplication(uint32_t id, void* data, int16_t value) = 0;
    // Plays a sound of the stage's channels.
    virtual void PlaySound(uint16_t soundId) = 0;
    // Who made the renderer the stage is drawn with, which it is, and its
    // version, for the debug report.
    virtual void DescribeRenderer(std::string* vendor, std::string* renderer,
                                  std::string* version) = 0;
};

} // namespace Pictorion
