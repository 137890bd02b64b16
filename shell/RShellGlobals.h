#pragma once
// Program-wide values and small helpers of the start: the application's
// name resource, the localized untitled name, the cached system version,
// the start kind, the graphics layer's stop, and the scope that makes a
// window's port current.

#include "framework/text/tString.h"
#include "platform/gfx/GraphicsPort.h"
#include "platform/toolbox/WindowManager.h"

#include <cstdint>

namespace Pictorion {

// The string resource that names the application.
constexpr int16_t kApplicationNameId = 128;

// The bundle's text for "Untitled" (the key itself when untranslated),
// built on first use.
const tString& GetUntitledName();

// The system version ('sysv'), asked once and kept.
int32_t GetCachedSystemVersion();

// How the program was started: 0 without documents, 1 to open, 2 to print.
int32_t GetStartKind();
void SetStartKind(int32_t kind);

// The graphics layer's shutdown, registered at exit once it started.
void StopGraphicsLayer();

// While it lives, the window's port is the current port; the previous one
// comes back when it ends.
class StSetWindowPort {
  public:
    explicit StSetWindowPort(plat::WindowRef window);
    ~StSetWindowPort();
    StSetWindowPort(const StSetWindowPort&) = delete;
    StSetWindowPort& operator=(const StSetWindowPort&) = delete;

  private:
    plat::GraphicsPort* previous_;
};

} // namespace Pictorion
