#pragma once
// JPEG streams with their tables apart: the merge of a tables block and an
// image into one stream, and the split of a whole stream into the two.

#include <cstdint>
#include <span>
#include <vector>

namespace swf {

// Where a marker (0xFF, code) begins, walking the marker segments from the
// start-of-image; -1 when it is not found before the scan data.
int64_t findJpegMarker(std::span<const uint8_t> jpeg, uint8_t code);

// One stream: the image's bytes up to its baseline start-of-frame, then
// the tables' bytes between their SOI and EOI, then the image's bytes from
// the start-of-frame on. An image without a baseline frame takes the tables
// right after its SOI. Empty when either is not a JPEG stream.
std::vector<uint8_t> mergeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> image);

// A tables block (SOI, the bytes from the first quantisation table up to
// the baseline start-of-frame, EOI), then the stream without those bytes.
// Empty when the stream has no such tables. *tablesLength: the block's
// length.
std::vector<uint8_t> splitJpegTables(std::span<const uint8_t> jpeg, uint32_t* tablesLength);

} // namespace swf
