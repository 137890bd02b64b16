#pragma once
// Unpacking of packed animation frame blocks ('tBMH'). The stream rebuilds
// the block's payload two bytes (one unit) at a time from literal runs,
// repeats, back-references and small per-byte changes from the previous
// unit. The direct variant writes the changes named in its codes; the table
// variant looks them up in two 16-entry byte tables carried in the stream,
// used as changes (delta mode) or as the bytes themselves (absolute mode).
//
// Streams come from files: every read is checked against the source and
// every write and back-reference against the output, and a stream that
// steps outside either is refused.

#include <cstddef>
#include <cstdint>
#include <span>

enum : int32_t {
    kvdUnpackDone = 0,
    kvdUnpackMalformed = 1, // a read past the source, a write past the output or a
                            // reference before its start
};

// Decoding stops at the end code 0, or before an opcode once the output
// position has passed `outputEnd` (an offset into `output`). One opcode may
// write beyond outputEnd, up to the end of `output`; callers leave room
// (kvdUnpackSlack bytes are always enough). *written, when given, receives
// the output position reached.
int32_t vdUnpackFrames(std::span<const uint8_t> source, std::span<uint8_t> output, size_t outputEnd,
                       bool tableVariant, size_t* written = nullptr);
int32_t vdUnpackFramesDirect(std::span<const uint8_t> source, std::span<uint8_t> output,
                             size_t outputEnd, size_t* written = nullptr);
int32_t vdUnpackFramesTable(std::span<const uint8_t> source, std::span<uint8_t> output,
                            size_t outputEnd, size_t* written = nullptr);

// The most one opcode can write: 63 sub-codes of at most 66 bytes, with
// room to spare, as frame blocks have always reserved it.
constexpr size_t kvdUnpackSlack = 5000;
