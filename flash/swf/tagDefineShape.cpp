/*
 * Converts a shape record between the file's bit stream and the packed block kept in memory.
 * Reading parses styles and shape records into a memory stream, patches the part offsets into its
 * head and hands the buffer to block_; writing follows those offsets back out. Both directions
 * depend on version_, fixed by the code at construction, so a block must be packed for the version
 * it is written as.
 */
#include "flash/swf/tagDefineShape.h"

namespace swf {

tagDefineShape::tagDefineShape(uint16_t code)
    : tagObject(code), version_(code == codeDefineShape3 ? 3 : code == codeDefineShape2 ? 2 : 1) {}

tagDefineShape::tagDefineShape(uint16_t code, const rect& bounds, heapBlock block)
    : tagDefineShape(code) {
    bounds_ = bounds;
    block_ = std::move(block);
}

int tagDefineShape::read(stream& s, uint32_t length) {
    // Measured from the first byte of the body, so it must be taken before anything is read from
    // the stream.
    const uint32_t bodyEnd = s.getPosition() + length;
    if (tagObject::read(s, length) != errNone) return error();
    if (s.readRect(&bounds_) != errNone) return setError(s.error());
    s.align();
    const shapeContext context{version_, bodyEnd};
    mstream builder(length / 4);
    // The header's three offsets are filled in as each part is placed.
    const uint8_t header[6] = {6, 0, 0, 0, 0, 0};
    if (builder.writeBytes(6, header) != errNone) return setError(builder.error());
    if (int e = readFillStyles(s, builder, context)) return setError(e);
    padTo(builder, 2);
    const uint32_t lineAt = builder.getPosition();
    if (int e = readLineStyles(s, builder, context)) return setError(e);
    padTo(builder, 2);
    uint32_t fillBits = 0, lineBits = 0;
    if (s.readBits(4, &fillBits) != errNone || s.readBits(4, &lineBits) != errNone)
        return setError(s.error());
    const uint32_t recordsAt = builder.getPosition();
    // Offsets are stored as u16, so a part starting beyond 65535 cannot be recorded. The shape
    // records may still run past that point, because only their start is stored.
    if (lineAt > 0xFFFF || recordsAt > 0xFFFF) return setError(errBadData);
    if (int e = readShapeRecords(s, builder, fillBits, lineBits, context)) return setError(e);
    if (builder.error() != errNone) return setError(builder.error());
    const uint32_t end = builder.getPosition();
    // The fill offset is already 6 from the header bytes, so patching starts at byte 2 with the
    // line offset, then the records offset at byte 4.
    builder.setPosition(2);
    put16(builder, static_cast<uint16_t>(lineAt));
    put16(builder, static_cast<uint16_t>(recordsAt));
    builder.setPosition(end);
    if (builder.error() != errNone) return setError(builder.error());
    block_.take(builder);
    return setError(block_.data() ? errNone : errMemory);
}

int tagDefineShape::write(stream& s) {
    if (!block_.data()) return setError(errBadData);
    const uint32_t start = beginRecord(s);
    if (s.writeU16(characterId()) != errNone || s.writeRect(bounds_) != errNone) return setError(s.error());
    s.align();
    blockCursor header(block_.data(), block_.size());
    const uint16_t fillAt = header.u16(), lineAt = header.u16(), recordsAt = header.u16();
    blockCursor fills(block_.data(), block_.size(), fillAt);
    blockCursor lines(block_.data(), block_.size(), lineAt);
    blockCursor records(block_.data(), block_.size(), recordsAt);
    uint16_t fillCount = 0, lineCount = 0;
    if (int e = writeFillStyles(s, fills, version_, &fillCount)) return setError(e);
    if (int e = writeLineStyles(s, lines, version_, &lineCount)) return setError(e);
    // The index widths are not kept in the block: they are worked out again from the style counts,
    // so they can differ from the widths that were read.
    const unsigned fillBits = styleIndexBits(fillCount), lineBits = styleIndexBits(lineCount);
    if (s.writeBits(4, fillBits) != errNone || s.writeBits(4, lineBits) != errNone) return setError(s.error());
    if (int e = writeShapeRecords(s, records, fillBits, lineBits, version_)) return setError(e);
    return endRecord(s, start);
}

} // namespace swf
