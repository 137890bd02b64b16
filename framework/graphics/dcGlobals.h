#pragma once
// The graphics layer's one state record, its error codes and its last error.

#include "framework/graphics/dcTable.h"
#include "platform/gfx/Region.h"

#include <cstdint>
#include <vector>

namespace plat {
class GraphicsPort;
}
class dcPort;
struct dcPrintSession;

constexpr int32_t dcErrNoPixelAccess = 10802; // no direct pixel access; a 1-bit print context
constexpr int32_t dcErrCannotMake = 10807;    // a port, world, region or context not made
constexpr int32_t dcErrBitmapUnpack = 10850;
constexpr int32_t dcErrBitmapInvalid = 10851;
constexpr int32_t dcErrNoColor = 10852; // no colour converted to RGB
constexpr int32_t dcErrJobHasPort = 10856;
constexpr int32_t dcErrNoSession = 10857;
constexpr int32_t dcErrBadMode = 10860; // transfer mode out of range
constexpr int32_t dcErrNoPort = 10867;  // no such port, no current port, foreign context
constexpr int32_t dcErrPortLocked = 10868;
constexpr int32_t dcErrPortNotLocked = 10869;
constexpr int32_t dcErrNoUpdate = 10871; // an update ended that had not begun
constexpr int32_t dcErrNoDecompressor = 10874;

using dcPortTable = dcSlotTable<int16_t, dcPort>;

// Font records are the font layer's; the table of the same scheme with
// 32-bit slot numbers holds them.
struct dcFontRecord;
using dcFontTable = dcSlotTable<int32_t, dcFontRecord>;

// The bitmap layer's drawing of pixels into a port; it installs both at
// graphics start-up.
struct dcBitmapDraw;
using dcDrawBitmapFn = int32_t (*)(dcPort& port, const dcBitmapDraw& args);

// Takes (+1) or gives back (-1, never below 0) one use of a font record;
// the font layer installs it at graphics start-up.
using dcFontUseFn = void (*)(int32_t fontIndex, int delta);

// A graphics world and device made current again by unfocus.
struct dcSavedWorld {
    plat::GraphicsPort* world = nullptr;
    void* device = nullptr;
};

struct dcGlobals {
    int32_t lastError = 0;
    uint16_t defaultDepth = 0; // set at graphics start-up
    uint16_t currentPort = 0;  // 0: none
    dcPortTable ports;
    // Work space of the clipping code.
    plat::Region scratch[2];
    std::vector<dcSavedWorld> savedWorlds;
    // The font every new port starts with (an index into the font table).
    int32_t defaultFont = 0;
    dcFontTable fonts;
    dcFontUseFn fontUse = nullptr;
    dcDrawBitmapFn drawBitmap = nullptr;          // every port
    dcDrawBitmapFn drawBitmapOffscreen = nullptr; // off-screen fast paths
    dcPrintSession* printSession = nullptr;       // the one print session, owned by its code
};

// The state record, made on first use and kept for the process.
dcGlobals& dcGetGlobals();

// Table functions of the port table.
uint16_t dcTableAdd(dcPortTable& table, dcPort* port);
void dcTableRemove(dcPortTable& table, uint16_t index);
uint32_t fontTableAdd(dcFontTable& table, dcFontRecord* font);
void fontTableRemove(dcFontTable& table, uint32_t index);

int32_t dcGetLastError();
int32_t dcSetLastError(int32_t code);
