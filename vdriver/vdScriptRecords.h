#pragma once
// The records of an image script, walked with every length checked. After
// the script's header each record starts with an opcode byte and a length
// byte: for the frames opcode (16) the length counts 6-byte entries (a
// frame word whose low 12 bits are the frame id, then x and y), for the
// others it is the record's whole size in bytes. The end opcode (0) ends
// the list.

#include <cstdint>
#include <functional>
#include <vector>

struct vdScriptRecord {
    uint8_t opcode = 0;
    const uint8_t* body = nullptr; // after the opcode and length bytes
    uint32_t bodySize = 0;
    uint8_t count = 0; // the length byte
};

// Visits the records in order until the visitor answers false or the end
// opcode. False when a record is shorter than its two bytes or runs past
// the script's end (nothing after it is visited).
bool vdWalkScript(const uint8_t* script, uint32_t size,
                  const std::function<bool(const vdScriptRecord&)>& visit);

// The frame ids of the first frames record of a script; none when there is
// none or the script does not hold together.
std::vector<int16_t> vdScriptFrameIds(const uint8_t* script, uint32_t size);

// The same for the script of a loaded image id.
std::vector<int16_t> vdImageFrameIds(int16_t imageId);
