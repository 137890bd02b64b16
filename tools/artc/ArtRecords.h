#pragma once
// The resource forms the art compiler writes, every number big-endian:
// bitmap records, frame blocks, image scripts, registration and layout
// tables, button records, region records, string lists and image cursors.

#include "tools/artc/ArtImages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artc {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint16_t v);
void put32(Bytes& b, uint32_t v);

// A plain 32-bit bitmap record with premultiplied alpha.
Bytes plainBitmap(const Picture& p);
// The same record with its pixels packed by zlib (compression 3).
Bytes zlibBitmap(const Picture& p);
// An 8-bit coverage record of the picture's opacity (one byte a pixel, no
// colour table), zlib-packed: what the fills draw in a colour.
Bytes zlibCoverage(const Picture& p);

// A 'tBMH' frame block of plain bitmap records (frame n at the offset the
// table gives, from the block's start), packed by the frame blocks' own
// scheme (direct variant).
Bytes frameBlock(const std::vector<Picture>& frames);
// That packing of a payload of even size, copies looked for at `strides`
// bytes back (even, at most 1023).
Bytes packFrameStream(const Bytes& payload, const std::vector<uint32_t>& strides);

// 'REGS': signed 16-bit values.
Bytes regsTable(const std::vector<int16_t>& values);

// One entry of an image list: a 1-based frame number and its position.
struct ScriptEntry {
    int16_t frame;
    int16_t x, y;
};
// One record of an image script.
struct ScriptRecord {
    enum Kind { Frames, StepEnd, Sound, Interval, Event, WaitSounds, Value } kind;
    std::vector<ScriptEntry> entries; // Frames
    uint16_t a = 0, b = 0;            // Sound: number, voice; others: the value
};
struct Rect16 {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};
// A 'tSCR' image script: the 26-byte header (image id at 2, bounds at 16),
// the records, and the end record.
Bytes imageScript(int16_t id, const Rect16& bounds, const std::vector<ScriptRecord>& records);

// A 32-byte 'MBTN' record.
struct ButtonRecord {
    int16_t images[4] = {0, 0, 0, 0};
    int16_t shape = 1; // mIsHotSpot: 0 none, 1 from the images, 2 region
    int16_t region = 0;
    int16_t message = 0;
    int16_t kind = 1;
    int16_t value = 0;
    int16_t extra = 0;
    int16_t hover = 0;
    int16_t hoverFlag = 0;
    int16_t hoverMessage = 0;
    int16_t keepHover = 0;
    int16_t group = 0;
};
Bytes buttonRecords(const std::vector<ButtonRecord>& buttons);

// An 'MRGN' region record of disjoint rectangles ('RGN ', bounds,
// capacity, count, rectangles sorted by top, then left).
Bytes regionRecord(std::vector<Rect16> rects);

// An 'STRL' list: the count byte, then each text ended by a zero byte.
Bytes stringList(const std::vector<std::string>& texts);

// A 'tCUR' image cursor: tag 'IC', hot spot, one picture (a plain bitmap
// record) at offset 24.
Bytes imageCursor(const Picture& p, int hotX, int hotY);

} // namespace artc
