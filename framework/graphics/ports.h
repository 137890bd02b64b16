#pragma once
// The port functions: callers name drawing ports by their index in the
// port table (0 means none). One port at a time is current; a port must be
// locked to become current and stays locked while it is. Every function sets
// the graphics layer's last error to its result, or as its comment says.

#include "framework/graphics/dcPixels.h"
#include "framework/graphics/dcPort.h"
#include "framework/graphics/rects.h"
#include "framework/memory/memObject.h"

#include <cstdint>
#include <memory>

struct dcPrintJob;
namespace plat {
class GraphicsPort;
class VectorContext;
} // namespace plat

// The port an index names (1 <= index <= slots made, slot holding a port),
// else NULL. Sets nothing.
dcPort* dcPortAt(uint32_t index);
// The current port, else NULL with 10867.
dcPort* dcCurrentPort();

// An off-screen port of width x height at the depth (0 or 0xFFFF: the
// default depth), over the pixel handle's block when given; rowBytes 0 means
// whole bytes for one row. The index, or 0 with 10807.
uint16_t dcNewMemoryPort(int16_t width, int16_t height, uint16_t depth, memObject* pixels,
                         uint32_t rowBytes);
// A port over a rectangle of a window's graphics port (which must outlive
// it). The index, or 0 with 10807 (or the set-up's own code).
uint16_t dcNewWindowPort(const dcRect& r, plat::GraphicsPort* windowPort);
// The port of a print job's page; the job remembers the index. 10857 when
// the job has no open session, 10856 when it has a port already.
uint16_t dcNewPrinterPort(dcPrintJob* job);
// 10867 for an unknown index and for the current port, 10868 when locked.
int32_t dcDisposePort(uint16_t index);
int32_t dcLockPort(uint16_t index);
// 10869 when not locked; when the current port loses its last lock no port
// is current any more. 0 otherwise.
int32_t dcUnlockPort(uint16_t index);
// The previous current index; -1 with 10867 for an unknown index and with
// 10869 for an unlocked port. 0 makes no port current.
int32_t dcSetPort(uint16_t index);
uint16_t dcGetPort();

// On the current port (10867 without one).
int32_t dcGetPortDepth();
int32_t dcGetPortRect(dcRect* out);
int32_t dcSetPortRect(const dcRect& r);
int32_t dcSetLogicalSize(int16_t width, int16_t height);
int32_t dcSetOrigin(int16_t x, int16_t y);
int32_t dcGetOrigin(dcPoint* out);
int32_t dcBeginUpdate();
int32_t dcEndUpdate();
int32_t dcLockPixels(dcPixelDescription* description);
int32_t dcUnlockPixels(dcPixelDescription* description);

// On the port of an index.
plat::GraphicsPort* dcBeginGWorld(uint16_t index);
void dcEndGWorld(uint16_t index);
// Drawing through a vector context: y grows downward with the flip flag
// (upward from the bottom without), clipped to the clip region with the
// clip flag. NULL on failure.
plat::VectorContext* dcBeginCGContext(uint16_t index, bool flip, bool clip);
int32_t dcEndCGContext(uint16_t index, plat::VectorContext* context);
std::shared_ptr<const dcImage> dcGetCGImage(uint16_t index, bool premultiplied);

// The toolbox's mouse services, installed by it: where the mouse is in
// global coordinates, and tracking it over a world (a status, the point in
// the world's coordinates and the tracking result).
using dcMouseSource = bool (*)(dcPoint* global);
using dcMouseTracker = int32_t (*)(plat::GraphicsPort* world, dcPoint* where, uint16_t* result);
void dcSetMouseSource(dcMouseSource source);
void dcSetMouseTracker(dcMouseTracker tracker);
// Stores the mouse position; nothing without a current port (10867) or a
// source.
int32_t dcGetMouse(dcPoint* out);
// Tracks the mouse on the current port's world; stores the point when the
// tracking succeeds and answers its status (10867 without a port or tracker).
int32_t dcTrackMouseLocation(dcPoint* out, uint16_t* result);
