#pragma once
// JPEG streams read by their markers: the image description of a stream,
// where it ends, where its tables and frame header are, joining a tables
// stream with an image stream, and decompressing into a graphics world.

#include "framework/media/ImageDescription.h"
#include "platform/gfx/GraphicsPort.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kJPEGErrParam = -50;

// A position in a byte stream. Every read is checked against the length.
struct JPEGReader {
    const uint8_t* data = nullptr;
    uint32_t position = 0;
    uint32_t length = 0;

    bool read8(uint8_t* out);
    bool read16(uint16_t* out);
    bool skip(uint32_t count);
    // The next marker code: 0xFF bytes are skipped, a 0 byte after them (a
    // stuffed 0xFF in scan data) makes the search go on. The position ends
    // behind the code. False at the end of the data.
    bool nextMarker(uint8_t* code);
};

// Fills the description from the stream's markers (see the .cpp); the
// picture's rectangle {0, 0, width, height} goes to `bounds`. 0, or -50 for
// a stream it cannot describe.
int32_t ReadJPEGDescription(JPEGReader& reader, ImageDescription* description, plat::Rect* bounds);
// The position just behind the end-of-image marker, 0 when there is none;
// the reader's own position is left where it was.
uint32_t FindJPEGEnd(const JPEGReader& reader);
// Positions of the 0xFF of the first quantisation-table marker and of the
// first baseline frame header; -1 for one that is missing.
void FindJPEGTablesAndFrame(const uint8_t* data, uint32_t length, int64_t* tables, int64_t* frame);
// The image's bytes before its frame header, the tables stream without its
// start and end markers, then the image from its frame header on. A
// malloc'd stream (the caller frees it), or null when either stream lacks
// what is needed.
uint8_t* MergeJPEGTables(const uint8_t* tables, uint32_t tablesLength, const uint8_t* image,
                         uint32_t imageLength, uint32_t* outLength);

// Decodes the stream and draws the source rectangle of the picture (moved to
// the origin) scaled onto the destination rectangle of the world (local
// coordinates). -50 for no world or a stream that cannot be decoded.
int32_t DecompressJPEGToGWorld(const uint8_t* data, plat::GraphicsPort* world, uint32_t length,
                               const plat::Rect& destination, const plat::Rect& source);
int32_t DecompressJPEG(const uint8_t* data, plat::GraphicsPort* world, uint32_t length,
                       const plat::Rect& destination);
