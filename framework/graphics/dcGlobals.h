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

constexpr int32_t dcErrNoPixelAccess = 10802;  // no direct pixel access; a 1-bit print context
constexpr int32_t dcErrCannotMake = 10807;     // a port, world, region or context not made
constexpr int32_t dcErrBitmapUnpack = 10850;
constexpr int32_t dcErrBitmapInvalid = 10851;
constexpr int32_t dcErrNoColor = 10852;        // no colour converted to RGB
constexpr int32_t dcErrJobHasPort = 10856;
constexpr int32_t dcErrNoSession = 10857;
constexpr int32_t dcErrBadMode = 10860;        // transfer mode out of range
constexpr int32_t dcErrNoPort = 10867;         // no such port, no current port, foreign context
constexpr int32_t dcErrPortLocked = 10868;
constexpr int32_t dcErrPortNotLocked = 10869;
constexpr int32_t dcErrNoUpdate = 10871;       // an update ended that had not begun
constexpr int32_t dcErrNoDecompressor = 10874;

using dcPortTable = dcSlotTable<int16_t, dcPort>;

// A graphics world and device made current again by unfocus.
struct dcSavedWorld {
    plat::GraphicsPort* world = nullptr;
    void* device = nullptr;
};

struct dcGlobals {
    int32_t lastError = 0;
    uint16_t defaultDepth = 0;  // set at graphics start-up
    uint16_t currentPort = 0;   // 0: none
    dcPortTable ports;
    // Work space of the clipping code.
    plat::Region scratch[2];
    std::vector<dcSavedWorld> savedWorlds;
    // The font every new port starts with (an index into the font table).
    int32_t defaultFont = 0;
};

// The state record, made on first use and kept for the process.
dcGlobals& dcGetGlobals();

// Table functions of the port table.
uint16_t dcTableAdd(dcPortTable& table, dcPort* port);
void dcTableRemove(dcPortTable& table, uint16_t index);

int32_t dcGetLastError();
int32_t dcSetLastError(int32_t code);
