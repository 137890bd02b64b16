#pragma once
// The two resources of a bitmap object's composite, read from outside data
// with every count, length and offset checked against the resource:
//   - 'tSCR', the placement script: bytes 0-25 are skipped; from offset 26
//     records of [kind, length, ...] follow, ended by kind 0. A record of
//     kind 16 is a placement list: its length byte is the entry count n and
//     it takes 2 + 6n bytes; entry i at record offset 2 + 6i holds three
//     big-endian 16-bit values, the second the part's x, the third its y.
//     Every other kind takes exactly its length byte in bytes. The walk
//     stops at kind 0, at a length byte of 0 and at a record that does not
//     fit; of several placement lists the last one counts.
//   - 'tBMH', the parts: a big-endian 16-bit part count N at offset 0 and,
//     for part k from 1 to N, a big-endian 32-bit offset at 4 + 4k from the
//     start of the resource. Part k's bitmap record starts at its offset and
//     ends where part k + 1 starts (the last one at the resource's end); it
//     begins with its big-endian 16-bit width and height. A part that
//     starts where the next one starts ends the composite. The offsets need
//     not increase: a part whose next part starts before it runs to the
//     resource's end, and a part is used only when its record, by its own
//     size, fits.

#include "framework/graphics/rects.h"
#include "vdriver/vObject.h"

#include <cstdint>
#include <vector>

namespace Pictorion {

constexpr uint32_t kScriptResourceType = 0x74534352; // 'tSCR'
constexpr uint32_t kPartsResourceType = 0x74424D48;  // 'tBMH'
constexpr uint32_t kScriptFirstRecord = kvoFirstRecord;
constexpr uint8_t kPlacementListKind = kvoOpFrames;

// The entries (x, y) of the script's last placement list; false when the
// script has none.
bool ReadPlacementList(const uint8_t* script, uint32_t size, std::vector<dcPoint>* entries);

// N as far as the offset table fits in the resource.
uint16_t CompositePartCount(const uint8_t* parts, uint32_t size);

struct CompositePart {
    uint32_t offset = 0;
    uint32_t size = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

enum class PartFit {
    Fits,  // a bitmap record inside the resource
    Empty, // the next part starts where this one starts
    Skip,  // its record does not fit in the resource
};

// Locates part k (1 to CompositePartCount).
PartFit LocateCompositePart(const uint8_t* parts, uint32_t size, uint16_t k, CompositePart* out);

} // namespace Pictorion
