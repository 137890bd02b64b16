#pragma once
// The graphics layer's cursor: the four standard cursors by number, black-
// and-white and colour cursor records, and image cursors (pictures drawn
// into a 32-bit port, optionally tinted with the cursor colour), all shown
// through the image-cursor manager; and the hide level.

#include "framework/graphics/dcColor.h"
#include "platform/toolbox/WindowManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A cursor: a standard number or the address of a cursor record.
using dcCursorRef = const void*;
inline dcCursorRef dcCursorNumber(uintptr_t n) {
    return reinterpret_cast<dcCursorRef>(n);
}
constexpr uintptr_t dcCursorArrow = 0;
constexpr uintptr_t dcCursorCross = 1;
constexpr uintptr_t dcCursorIBeam = 2;
constexpr uintptr_t dcCursorWatch = 3;

// Record forms, as stored (big-endian).
constexpr uint16_t dcImageCursorTag = 0x4943; // 'IC'
constexpr uint16_t dcColorCursorType = 0x8001;
constexpr size_t dcBitCursorSize = 68;     // 16 image words, 16 mask words, hot spot v, h
constexpr size_t dcImageCursorHeader = 24; // up to the tint mask's offset
constexpr size_t dcColorCursorHeader = 96; // up to the pixel map
constexpr size_t dcColorCursorBitPart = 20;

// A colour cursor handle: what a record is copied into before it is shown.
struct dcColorCursor {
    uint16_t type = dcColorCursorType;
    uint16_t image[16] = {};
    uint16_t mask[16] = {};
    int16_t hotV = 0, hotH = 0;
    // The pixel map's fields.
    uint16_t rowBytes = 0; // without the pixel-map flag
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    uint16_t pixelSize = 0;
    std::vector<uint8_t> data;  // rowBytes x height
    std::vector<uint8_t> table; // the colour table, 8 x last index + 16 bytes
    bool expandedValid = false;
    uint32_t id = 0;
};
// The largest pixel data and colour table a handle takes.
constexpr size_t dcColorCursorMaxData = 64 * 64 * 4;
constexpr size_t dcColorCursorMaxTable = 8 * 255 + 16;

// The cursor fields of the graphics layer.
struct dcCursorState {
    dcCursorRef current = nullptr; // 0: the arrow
    bool forgotten = false;        // no cursor current (dcResetCursor)
    dcColor color = dcColorBlack;
    int16_t hideLevel = 0;
    uint16_t bitImage[16] = {};
    uint16_t bitMask[16] = {};
    dcColorCursor* colorCursors[2] = {};
    int next = 0;
    // The port of the image cursor on screen and the tint it was made with.
    uint16_t imagePort = 0;
    dcColor imageTint = 0xFF000000;
};
dcCursorState& dcGetCursorState();

// Sets the cursor; a given colour first becomes the cursor colour. The
// record's size is its locked block's when it has one. 0, also as the last
// error.
int32_t dcSetCursor(dcCursorRef cursor, const dcColor* color, plat::WindowRef window,
                    uint16_t regionCode);
// The same for a record of `size` bytes (SIZE_MAX: made by the program);
// records whose parts lie outside it are ignored.
int32_t dcSetCursorSized(dcCursorRef cursor, size_t size, const dcColor* color,
                         plat::WindowRef window, uint16_t regionCode);
int32_t dcSetCursorColor(dcColor color);
// Sets the current cursor again, as if none had been current.
int32_t dcResetCursor();
dcCursorRef dcGetCursor();
// The new level; the cursor hides when it leaves 0 and shows when it gets
// back there.
int16_t dcHideCursor();
int16_t dcShowCursor();
void dcInitCursors();
void dcDisposeCursors();

// A colour cursor record into a handle: false (the handle unchanged) when a
// part lies outside the record's `size` bytes or exceeds the handle's room.
bool dcFillColorCursor(dcColorCursor& handle, const uint8_t* record, size_t size);
