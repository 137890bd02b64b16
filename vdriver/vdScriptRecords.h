#pragma once
// A bounds-checked walk over the records of an image script (the layout
// record of an image on the stage): after the script's head, one record per
// opcode until the end code 0. A frame record (16) is its opcode, a count
// byte and that many 6-byte entries (frame word whose low 12 bits are the
// frame id, x, y, big-endian); every other record carries its whole length
// in its second byte.

#include <cstdint>
#include <functional>
#include <vector>

struct vdScriptRecord {
    uint8_t op = 0;
    uint8_t* data = nullptr; // the record's first byte (its opcode)
    uint32_t size = 0;       // its whole length
    // A frame record's entry count; 0 for other records.
    uint8_t entries = 0;
};

// Calls `visit` for every record from the first one to the end code, or
// until `visit` answers false. True when the walk reached the end code
// inside the script or was stopped by the visitor; false when a record runs
// past the script, a length cannot move on, or the script is too short (no
// record from there on is visited).
bool vdWalkScriptRecords(uint8_t* script, uint32_t size,
                         const std::function<bool(vdScriptRecord&)>& visit);

// A frame record's entry n (0-based): its frame word's low 12 bits become
// the frame, the top 4 bits are kept; x and y are written when given.
void vdSetFrameEntry(vdScriptRecord& record, int n, int16_t frame, const int16_t* x = nullptr,
                     const int16_t* y = nullptr);

// The script of an image found at its offset from the script of a base
// image in the stage's pool (both in one range); null when the base is not
// loaded or the offset falls outside its range.
uint8_t* vdScriptAfterBase(int16_t baseImage, int16_t image, uint32_t* size);

// The frame ids of a script's first frame record; none when there is none
// or the records before it do not hold together.
std::vector<int16_t> vdScriptFrameIds(const uint8_t* script, uint32_t size);

// The same for the script of a loaded image id.
std::vector<int16_t> vdImageFrameIds(int16_t imageId);
