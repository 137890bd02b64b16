/*
 * Converts a text record between the file's bit-packed form and a block of fixed-width fields.
 * Reading copies bounds, matrix and bit widths into the block, then turns each text record into an
 * end, glyph or style entry; writing walks the same entries and rebuilds the leading byte of each.
 * The bounds are held twice, in bounds_ and at the head of the block, and writing uses bounds_.
 */
#include "flash/swf/tagDefineText.h"

namespace swf {

tagDefineText::tagDefineText(uint16_t code) : tagObject(code), version_(code == codeDefineText2 ? 2 : 1) {}

int tagDefineText::read(stream& s, uint32_t length) {
    const uint32_t bodyEnd = s.getPosition() + length;
    if (tagObject::read(s, length) != errNone) return error();
    matrix m;
    uint8_t glyphBits = 0, advanceBits = 0;
    if (s.readRect(&bounds_) != errNone) return setError(s.error());
    s.align();
    if (s.readMatrix(&m) != errNone) return setError(s.error());
    s.align();
    if (s.readU8(&glyphBits) != errNone || s.readU8(&advanceBits) != errNone) return setError(s.error());
    if (glyphBits > 32 || advanceBits > 32) return setError(errBadData);
    const bool alpha = version_ == 2;

    mstream b(length / 2);
    for (int32_t v : {bounds_.xmin, bounds_.ymin, bounds_.xmax, bounds_.ymax}) put32(b, static_cast<uint32_t>(v));
    putMatrix(b, m);
    b.writeU8(glyphBits);
    b.writeU8(advanceBits);
    for (;;) {
        s.align();
        // The list ends only at a zero byte. A body that runs out before one is refused here,
        // before the next byte is taken from whatever follows the body.
        if (s.getPosition() >= bodyEnd) return setError(errBadData);
        uint8_t head = 0;
        if (s.readU8(&head) != errNone) return setError(s.error());
        if (head == 0) {
            put16(b, textEnd);
            break;
        }
        if (head & 0x80) {
            uint16_t kind = textStyle, font = 0, height = 0;
            rgba colour{0, 0, 0, 0};
            int16_t x = 0, y = 0;
            // The fields are read in file order, not in flag order: font, colour, x, y, and the
            // height last, although the font flag governs it. The packed record below puts the
            // height next to the font.
            if ((head & 0x08) && s.readU16(&font) != errNone) return setError(s.error());
            if ((head & 0x04) && s.readColor(&colour, alpha) != errNone) return setError(s.error());
            if ((head & 0x01) && s.readS16(&x) != errNone) return setError(s.error());
            if ((head & 0x02) && s.readS16(&y) != errNone) return setError(s.error());
            if ((head & 0x08) && s.readU16(&height) != errNone) return setError(s.error());
            // The length covers everything up to the last field present, so the checks must run in
            // packed order and the last match wins. A record with only a colour is 12 bytes long,
            // with zeros in the font and height slots.
            uint16_t recordLength = 4;
            if (head & 0x08) kind |= styleFont, recordLength = 8;
            if (head & 0x04) kind |= styleColour, recordLength = 12;
            if (head & 0x01) kind |= styleXOffset, recordLength = 14;
            if (head & 0x02) kind |= styleYOffset, recordLength = 16;
            // Built at its full 16 bytes first, then cut to recordLength when copied into the
            // block.
            mstream record(16);
            put16(record, kind);
            put16(record, recordLength);
            put16(record, font);
            put16(record, height);
            putColor(record, colour);
            put16(record, static_cast<uint16_t>(x));
            put16(record, static_cast<uint16_t>(y));
            if (b.writeBytes(recordLength, record.buffer()) != errNone) return setError(b.error());
            continue;
        }
        // The count is 1 to 127 here, since zero ended the list and a set high bit meant a style
        // record.
        const uint16_t count = head & 0x7F;
        put16(b, textGlyphs);
        put16(b, count);
        for (uint16_t i = 0; i < count; ++i) {
            uint32_t index = 0;
            int32_t advance = 0;
            if (s.readBits(glyphBits, &index) != errNone || s.readSignedBits(advanceBits, &advance) != errNone)
                return setError(s.error());
            put16(b, static_cast<uint16_t>(index));
            // Fills the entry to 8 bytes: index, this zero, then the 32-bit advance. The writer
            // skips it with an unused u16 read.
            put16(b, 0);
            put32(b, static_cast<uint32_t>(advance));
        }
    }
    if (b.error() != errNone) return setError(b.error());
    block_.take(b);
    return setError(block_.data() ? errNone : errMemory);
}

int tagDefineText::write(stream& s) {
    // Starts behind the 16 bytes of packed bounds, at the matrix.
    blockCursor b(block_.data(), block_.size(), 16);
    const matrix m = getMatrix(b);
    const uint8_t glyphBits = b.u8(), advanceBits = b.u8();
    if (!b.ok()) return setError(errBadData);
    const bool alpha = version_ == 2;
    const uint32_t start = beginRecord(s);
    if (s.writeU16(characterId()) != errNone || s.writeRect(bounds_) != errNone) return setError(s.error());
    s.align();
    if (s.writeMatrix(m) != errNone) return setError(s.error());
    s.align();
    if (s.writeU8(glyphBits) != errNone || s.writeU8(advanceBits) != errNone) return setError(s.error());
    for (;;) {
        // Glyph entries are bit-packed and may end inside a byte, while each record starts on a
        // whole one.
        s.align();
        const uint32_t at = b.at();
        const uint16_t kind = b.u16();
        if (!b.ok()) return setError(errBadData);
        if ((kind & 0xFF) == textEnd) {
            if (s.writeU8(0) != errNone) return setError(s.error());
            break;
        }
        if ((kind & 0xFF) == textGlyphs) {
            const uint16_t count = b.u16();
            // The count is written as the record's first byte, where 0 would read back as the end
            // of the list and anything above 127 as a style record.
            if (count == 0 || count > 127) return setError(errBadData);
            if (s.writeU8(static_cast<uint8_t>(count)) != errNone) return setError(s.error());
            for (uint16_t i = 0; i < count; ++i) {
                const uint16_t index = b.u16();
                b.u16();
                const int32_t advance = b.s32();
                if (!b.ok()) return setError(errBadData);
                if (s.writeBits(glyphBits, index) != errNone ||
                    s.writeBits(advanceBits, static_cast<uint32_t>(advance)) != errNone)
                    return setError(s.error());
            }
            continue;
        }
        const uint16_t length = b.u16();
        const uint16_t font = b.u16(), height = b.u16();
        const rgba colour = getColor(b);
        const int16_t x = b.s16(), y = b.s16();
        if (!b.ok() || length < 4) return setError(errBadData);
        // The high bit marks a style record, and the packed flags map to different bits in the
        // file. A kind of 0x302, font and colour, becomes 0x8C.
        uint8_t head = 0x80;
        if (kind & styleFont) head |= 0x08;
        if (kind & styleColour) head |= 0x04;
        if (kind & styleYOffset) head |= 0x02;
        if (kind & styleXOffset) head |= 0x01;
        if (s.writeU8(head) != errNone) return setError(s.error());
        if ((head & 0x08) && s.writeU16(font) != errNone) return setError(s.error());
        if ((head & 0x04) && s.writeColor(colour, alpha) != errNone) return setError(s.error());
        if ((head & 0x01) && s.writeS16(x) != errNone) return setError(s.error());
        if ((head & 0x02) && s.writeS16(y) != errNone) return setError(s.error());
        if ((head & 0x08) && s.writeU16(height) != errNone) return setError(s.error());
        // All fields were read whatever the record's length, so the cursor is set from the
        // record's own start: a font-only record continues at + 8.
        b.seek(at + length);
    }
    return endRecord(s, start);
}

} // namespace swf
