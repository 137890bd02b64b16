/*
 * Converts shape styles and edge records between the bit-packed stream of a movie and a block of
 * plain 16- and 32-bit fields, in both directions. The read functions append to an mstream and go
 * back to fill in lengths and offsets once these are known; the write functions walk such a block
 * with a blockCursor and pack it again. New style arrays sit inside the style change record that
 * brings them in. That record also sets the bit widths of the style indexes in later records, so
 * records must be handled in order.
 */
#include "flash/swf/shapeRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace swf {

// ---- block access ----

uint8_t blockCursor::u8() {
    // A failed read is sticky: ok_ stays false and later reads give 0 without moving, so a caller
    // can read several fields and test ok() once.
    if (!ok_ || at_ >= size_) return ok_ = false, 0;
    return data_[at_++];
}

uint16_t blockCursor::u16() {
    // The size is tested before the subtraction, because size_ - 2 on a shorter block would wrap
    // round to a huge limit. A failed read does not move the cursor.
    if (!ok_ || size_ < 2 || at_ > size_ - 2) return ok_ = false, 0;
    const uint16_t v = uint16_t(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    return v;
}

int32_t blockCursor::s32() {
    if (!ok_ || size_ < 4 || at_ > size_ - 4) return ok_ = false, 0;
    const uint32_t v = uint32_t(data_[at_]) | uint32_t(data_[at_ + 1]) << 8 |
                       uint32_t(data_[at_ + 2]) << 16 | uint32_t(data_[at_ + 3]) << 24;
    at_ += 4;
    return static_cast<int32_t>(v);
}

const uint8_t* blockCursor::bytes(uint32_t n) {
    // The pointer returned points into the block itself, so it is good only as long as the block's
    // bytes stay where they are.
    if (!ok_ || n > size_ || at_ > size_ - n) return ok_ = false, nullptr;
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
}

int put16(mstream& out, uint16_t value) { return out.writeU16(value); }
int put32(mstream& out, uint32_t value) { return out.writeU32(value); }

int putMatrix(mstream& out, const matrix& m) {
    // Six 32-bit values, 24 bytes; getMatrix reads them back in this same order, so the two must
    // change together.
    const int32_t v[6] = {m.scaleX, m.rotateSkew0, m.rotateSkew1, m.scaleY, m.translateX, m.translateY};
    for (int32_t x : v)
        if (out.writeU32(static_cast<uint32_t>(x)) != errNone) return out.error();
    return errNone;
}

int putColor(mstream& out, const rgba& c) {
    const uint8_t b[4] = {c.red, c.green, c.blue, c.alpha};
    return out.writeBytes(4, b);
}

int padTo(mstream& out, uint32_t n) {
    static const uint8_t zeros[4] = {};
    const uint32_t at = out.getPosition();
    // At position 6 with n 4 this gives (4 - 2) % 4 = 2 bytes; at position 8 the outer remainder
    // turns 4 into 0. The zeros array holds 4 bytes, so n may be 1 to 5.
    const uint32_t pad = (n - at % n) % n;
    return pad ? out.writeBytes(pad, zeros) : errNone;
}

matrix getMatrix(blockCursor& b) {
    matrix m;
    m.scaleX = b.s32();
    m.rotateSkew0 = b.s32();
    m.rotateSkew1 = b.s32();
    m.scaleY = b.s32();
    m.translateX = b.s32();
    m.translateY = b.s32();
    return m;
}

rgba getColor(blockCursor& b) {
    rgba c;
    c.red = b.u8();
    c.green = b.u8();
    c.blue = b.u8();
    c.alpha = b.u8();
    return c;
}

unsigned styleIndexBits(uint32_t count) {
    // The width has to hold the count itself, since indexes run from 0 (no style) up to count: 3
    // styles need 2 bits, 4 need 3, and none need 0.
    unsigned bits = 0;
    while (count) {
        ++bits;
        count >>= 1;
    }
    return bits;
}

namespace {

enum : uint8_t { fillSolid = 0x00, fillLinear = 0x10, fillRadial = 0x12, fillTiled = 0x40, fillClipped = 0x41 };

int readCount(stream& in, uint16_t* count) {
    // One byte holds a count up to 254; the value 0xFF is an escape that says a 16-bit count
    // follows.
    uint8_t small = 0;
    if (in.readU8(&small) != errNone) return in.error();
    if (small != 0xFF) {
        *count = small;
        return errNone;
    }
    return in.readU16(count);
}

int writeCount(stream& out, uint16_t count) {
    // 255 has to take the long form, because a lone 0xFF byte would be read back as the escape.
    if (count <= 254) return out.writeU8(static_cast<uint8_t>(count));
    if (out.writeU8(0xFF) != errNone) return out.error();
    return out.writeU16(count);
}

// Filler after the one-byte fill type, so that a style's own fields start 4 bytes in.
const uint8_t kUnused[3] = {};

} // namespace

// ---- reading ----

// u16 count, a u16 offset per style from the array's start, the styles.
int readFillStyles(stream& in, mstream& out, const shapeContext& context) {
    const bool alpha = context.version >= 3;
    uint16_t count = 0;
    if (readCount(in, &count) != errNone) return in.error();
    // Every style takes at least 4 bytes of the body.
    if (uint32_t(count) * 4 > leftInBody(in, context.bodyEnd)) return errBadData;
    // Offsets are counted from the count field, not from the table. With two solid fills the table
    // ends at 6, so the first style has offset 6 and, at 4 + 4 bytes long, puts the second at 14.
    const uint32_t start = out.getPosition();
    const uint32_t table = start + 2;
    uint32_t at = table + uint32_t(count) * 2;
    if (put16(out, count) != errNone) return out.error();
    if (out.writeAt(at, 0, nullptr) != errNone) return out.error();
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t offset = at - start;
        // The table has 16 bits for each offset, so a style that starts further out cannot be
        // stored.
        if (offset > 0xFFFF) return errBadData;
        out.setPosition(table + uint32_t(i) * 2);
        if (put16(out, static_cast<uint16_t>(offset)) != errNone) return out.error();
        // The table slot was written behind the styles already stored; go back to the free end
        // before this style's bytes are added.
        out.setPosition(at);
        uint8_t type = 0;
        if (in.readU8(&type) != errNone) return in.error();
        if (out.writeU8(type) != errNone || out.writeBytes(3, kUnused) != errNone) return out.error();
        switch (type) {
        case fillSolid: {
            rgba c;
            // The stream has an alpha byte from version 3 on, but the block stores four colour
            // bytes in every version.
            if (in.readColor(&c, alpha) != errNone) return in.error();
            if (putColor(out, c) != errNone) return out.error();
            break;
        }
        case fillLinear:
        case fillRadial: {
            matrix m;
            if (in.readMatrix(&m) != errNone) return in.error();
            // The matrix is bit-packed and may end inside a byte, while the stop count starts on a
            // whole one.
            in.align();
            uint8_t stops = 0;
            if (in.readU8(&stops) != errNone) return in.error();
            if (stops < 1 || stops > 8) return errBadData;
            // The stop count is widened to 16 bits here; each stop after it takes 5 bytes, a ratio
            // and a colour.
            if (putMatrix(out, m) != errNone || put16(out, stops) != errNone) return out.error();
            for (uint8_t k = 0; k < stops; ++k) {
                uint8_t ratio = 0;
                rgba c;
                if (in.readU8(&ratio) != errNone || in.readColor(&c, alpha) != errNone) return in.error();
                if (out.writeU8(ratio) != errNone || putColor(out, c) != errNone) return out.error();
            }
            break;
        }
        case fillTiled:
        case fillClipped: {
            uint16_t bitmap = 0;
            matrix m;
            if (in.readU16(&bitmap) != errNone || in.readMatrix(&m) != errNone) return in.error();
            in.align();
            // The 16 zero bits after the bitmap number put the matrix 8 bytes into the style;
            // writeFillStyles skips them.
            if (put16(out, bitmap) != errNone || put16(out, 0) != errNone || putMatrix(out, m) != errNone)
                return out.error();
            break;
        }
        default:
            return errBadData;
        }
        at = out.getPosition();
    }
    // Leaves the stream just past the last style. With a count of 0 that is 2 bytes after the
    // start, which is how readStyleChange knows an empty array.
    out.setPosition(at);
    return errNone;
}

int readLineStyles(stream& in, mstream& out, const shapeContext& context) {
    const bool alpha = context.version >= 3;
    uint16_t count = 0;
    if (readCount(in, &count) != errNone) return in.error();
    // A line style takes 2 bytes of width and 3 or 4 of colour in the stream, so a count the body
    // cannot hold is refused before anything is stored.
    if (uint32_t(count) * (alpha ? 6 : 5) > leftInBody(in, context.bodyEnd)) return errBadData;
    if (put16(out, count) != errNone) return out.error();
    // Each stored line style has the same 6 bytes, so this array needs no offset table.
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t width = 0;
        rgba c;
        if (in.readU16(&width) != errNone || in.readColor(&c, alpha) != errNone) return in.error();
        if (put16(out, width) != errNone || putColor(out, c) != errNone) return out.error();
    }
    return errNone;
}

namespace {

// A style change: kind, length, move x, y, fill 0, fill 1, line, the two
// new-array offsets; stored up to its last present field.
int readStyleChange(stream& in, mstream& out, uint32_t flags, unsigned* fillBits, unsigned* lineBits,
                    const shapeContext& context) {
    // Absent fields keep the value 0, while the bits gathered in kind tell a reader which ones
    // were really there.
    uint16_t kind = shapeStyle;
    int32_t moveX = 0, moveY = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    if (flags & 0x01) {
        uint32_t n = 0;
        // The 5-bit width comes first and serves both coordinates.
        if (in.readBits(5, &n) != errNone || in.readSignedBits(n, &moveX) != errNone ||
            in.readSignedBits(n, &moveY) != errNone)
            return in.error();
        kind |= styleMoveTo;
    }
    if (flags & 0x02) {
        // The index is read with the widths in force before this record; new widths, if any, come
        // at its end.
        if (in.readBits(*fillBits, &fill0) != errNone) return in.error();
        kind |= styleFill0;
    }
    if (flags & 0x04) {
        if (in.readBits(*fillBits, &fill1) != errNone) return in.error();
        kind |= styleFill1;
    }
    if (flags & 0x08) {
        if (in.readBits(*lineBits, &line) != errNone) return in.error();
        kind |= styleLine;
    }
    // Before version 2 this flag is dropped and no arrays are read, so the index widths stay as
    // they were.
    const bool newStyles = (flags & 0x10) && context.version >= 2;
    if (newStyles) kind |= styleNewStyles;

    // The tests run in field order and the last one that holds wins: a record with just fill 1
    // gets length 16, with zeros in the move and fill 0 places.
    uint16_t length = 4;
    if (kind & styleMoveTo) length = 12;
    if (kind & styleFill0) length = 14;
    if (kind & styleFill1) length = 16;
    if (kind & styleLine) length = 18;
    if (newStyles) length = 24;

    const uint32_t start = out.getPosition();
    uint8_t record[24] = {};
    auto set16 = [&](int at, uint32_t v) {
        record[at] = uint8_t(v);
        record[at + 1] = uint8_t(v >> 8);
    };
    auto set32 = [&](int at, int32_t v) {
        set16(at, uint32_t(v) & 0xFFFF);
        set16(at + 2, uint32_t(v) >> 16);
    };
    set16(0, kind);
    set32(4, moveX);
    set32(8, moveY);
    set16(12, fill0);
    set16(14, fill1);
    set16(16, line);
    if (out.writeBytes(length, record) != errNone) return out.error();
    // The length at byte 2 was written as 0 and is filled in here; with new arrays it is not known
    // until they have been read.
    if (!newStyles) {
        out.setPosition(start + 2);
        if (put16(out, length) != errNone) return out.error();
        out.setPosition(start + length);
        return errNone;
    }
    // The new arrays follow the 24 bytes; an empty one is dropped.
    in.align();
    uint32_t fillOffset = out.getPosition() - start;
    if (int e = readFillStyles(in, out, context)) return e;
    uint32_t lineOffset = out.getPosition() - start;
    // An array of 2 bytes is a bare count of 0. Stepping back lets the line array overwrite it:
    // offsets 24 and 26 become 0 for the fills, meaning none, and 24 for the lines.
    if (lineOffset - fillOffset == 2) {
        out.setPosition(start + fillOffset);
        lineOffset = fillOffset;
        fillOffset = 0;
    }
    const uint32_t lineStart = out.getPosition();
    if (int e = readLineStyles(in, out, context)) return e;
    if (out.getPosition() - lineStart == 2) {
        // The same step back for the lines, so a record whose two arrays are both empty ends at
        // its 24 fixed bytes.
        out.setPosition(lineStart);
        lineOffset = 0;
    }
    // The two widths follow the arrays in the stream and are handed back through the pointers, so
    // the caller reads later records with them.
    uint32_t bits = 0;
    if (in.readBits(4, &bits) != errNone) return in.error();
    *fillBits = bits;
    if (in.readBits(4, &bits) != errNone) return in.error();
    *lineBits = bits;
    const uint32_t end = out.getPosition();
    const uint32_t total = end - start;
    // The length and both offsets are stored in 16 bits, so a record too big for them is refused
    // before they are filled in.
    if (total > 0xFFFF || fillOffset > 0xFFFF || lineOffset > 0xFFFF) return errBadData;
    out.setPosition(start + 2);
    if (put16(out, static_cast<uint16_t>(total)) != errNone) return out.error();
    // The fill offset sits at byte 18 and the line offset at 20; bytes 22 and 23 stay 0.
    out.setPosition(start + 18);
    if (put16(out, static_cast<uint16_t>(fillOffset)) != errNone ||
        put16(out, static_cast<uint16_t>(lineOffset)) != errNone)
        return out.error();
    // Back to the end after filling in the header, or the next record would overwrite the arrays.
    out.setPosition(end);
    return errNone;
}

} // namespace

int readShapeRecords(stream& in, mstream& out, unsigned fillBits, unsigned lineBits,
                     const shapeContext& context) {
    for (;;) {
        // Records stay inside the body.
        if (in.getPosition() >= context.bodyEnd) return errBadData;
        uint32_t t = 0;
        if (in.readBits(6, &t) != errNone) return in.error();
        // Six zero bits end the shape. This is the one way out without an error, and the end mark
        // takes just 2 bytes in the block.
        if (t == 0) return put16(out, shapeEnd);
        if (t & 0x20) {
            // For an edge the low four bits are the width less 2, so n runs from 2 to 17. A tag of
            // 0x35 has the edge bit, the straight bit and 5, which gives n = 7.
            const unsigned n = (t & 0x0F) + 2;
            int32_t v[4] = {};
            uint16_t kind = shapeCurve;
            if (t & 0x10) {
                kind = shapeStraight;
                uint32_t general = 0, vertical = 0;
                if (in.readBits(1, &general) != errNone) return in.error();
                // A general line carries both x and y. Otherwise one more bit picks the axis, and
                // the other component keeps its 0, so the block holds both in either case.
                if (general) {
                    if (in.readSignedBits(n, &v[0]) != errNone || in.readSignedBits(n, &v[1]) != errNone)
                        return in.error();
                } else {
                    if (in.readBits(1, &vertical) != errNone) return in.error();
                    if (in.readSignedBits(n, &v[vertical ? 1 : 0]) != errNone) return in.error();
                }
            } else {
                // A curve has four steps: x and y to the control point, then x and y from there to
                // the end point.
                for (int32_t& x : v)
                    if (in.readSignedBits(n, &x) != errNone) return in.error();
            }
            if (put16(out, kind) != errNone || put16(out, 0) != errNone) return out.error();
            for (int i = 0; i < (kind == shapeCurve ? 4 : 2); ++i)
                if (put32(out, static_cast<uint32_t>(v[i])) != errNone) return out.error();
            continue;
        }
        // The widths go by address because a change with new styles replaces them for the rest of
        // this loop.
        if (int e = readStyleChange(in, out, t, &fillBits, &lineBits, context)) return e;
    }
}

// ---- writing ----

int writeFillStyles(stream& out, blockCursor& b, int version, uint16_t* countOut) {
    const bool alpha = version >= 3;
    const uint32_t start = b.at();
    const uint16_t count = b.u16();
    if (!b.ok()) return errBadData;
    if (writeCount(out, count) != errNone) return out.error();
    // End starts just past the offset table, which is the right place for an empty array, and
    // grows to the furthest style end seen.
    uint32_t end = b.at() + uint32_t(count) * 2;
    for (uint16_t i = 0; i < count; ++i) {
        b.seek(start + 2 + uint32_t(i) * 2);
        // Each style is found through its table entry, so the styles need not lie in table order
        // or next to each other.
        b.seek(start + b.u16());
        const uint8_t type = b.u8();
        b.bytes(3);
        if (!b.ok()) return errBadData;
        if (out.writeU8(type) != errNone) return out.error();
        switch (type) {
        case fillSolid:
            if (out.writeColor(getColor(b), alpha) != errNone) return out.error();
            break;
        case fillLinear:
        case fillRadial: {
            const matrix m = getMatrix(b);
            const uint16_t stops = b.u16();
            if (!b.ok() || stops < 1 || stops > 8) return errBadData;
            if (out.writeMatrix(m) != errNone) return out.error();
            // Zero bits fill up the matrix's last byte, matching the align on the reading side.
            out.align();
            if (out.writeU8(static_cast<uint8_t>(stops)) != errNone) return out.error();
            for (uint16_t k = 0; k < stops; ++k) {
                const uint8_t ratio = b.u8();
                const rgba c = getColor(b);
                if (out.writeU8(ratio) != errNone || out.writeColor(c, alpha) != errNone) return out.error();
            }
            break;
        }
        case fillTiled:
        case fillClipped: {
            const uint16_t bitmap = b.u16();
            b.u16();
            const matrix m = getMatrix(b);
            if (out.writeU16(bitmap) != errNone || out.writeMatrix(m) != errNone) return out.error();
            out.align();
            break;
        }
        default:
            return errBadData;
        }
        // One test covers all the fields read for this style, since a failure in the cursor stays
        // set.
        if (!b.ok()) return errBadData;
        end = std::max(end, b.at());
    }
    // The last style read may not be the one furthest on, so the cursor is put past the whole
    // array here.
    b.seek(end);
    if (countOut) *countOut = count;
    return errNone;
}

int writeLineStyles(stream& out, blockCursor& b, int version, uint16_t* countOut) {
    const uint16_t count = b.u16();
    if (!b.ok()) return errBadData;
    if (writeCount(out, count) != errNone) return out.error();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t width = b.u16();
        const rgba c = getColor(b);
        if (!b.ok()) return errBadData;
        if (out.writeU16(width) != errNone || out.writeColor(c, version >= 3) != errNone) return out.error();
    }
    if (countOut) *countOut = count;
    return errNone;
}

namespace {

constexpr unsigned kEdgeBitsMax = 17; // 4-bit NumBits field + 2

int writeEdge(stream& out, bool curve, const int32_t* v) {
    // Two is the smallest width the record can state, as its field holds n - 2; the widest
    // component sets n for all of them.
    unsigned n = 2;
    for (int i = 0; i < (curve ? 4 : 2); ++i) n = std::max(n, signedBitCount(v[i]));
    if (n > kEdgeBitsMax) {
        // Too long for one record: two half edges with the same end.
        int32_t first[4], second[4];
        if (!curve) {
            // Division cuts towards zero and the second half takes the rest, so no unit is lost:
            // 100001 becomes 50000 and 50001.
            first[0] = v[0] / 2;
            first[1] = v[1] / 2;
            second[0] = static_cast<int32_t>(int64_t(v[0]) - first[0]);
            second[1] = static_cast<int32_t>(int64_t(v[1]) - first[1]);
        } else {
            // De Casteljau at t = 1/2 of the quadratic curve (0, c, c + a).
            const int64_t cx = v[0], cy = v[1], ax = v[2], ay = v[3];
            first[0] = static_cast<int32_t>(cx / 2);
            first[1] = static_cast<int32_t>(cy / 2);
            // The halfway point is (0 + 2c + (c + a)) / 4. With cx 100000 and ax 20000 the first
            // half steps 50000 and 30000 to reach 80000, the second 30000 and 10000 to reach
            // 120000. Taking each last step as a remainder keeps the end point exact despite
            // rounding.
            const int64_t midX = (3 * cx + ax) / 4, midY = (3 * cy + ay) / 4;
            first[2] = static_cast<int32_t>(midX - first[0]);
            first[3] = static_cast<int32_t>(midY - first[1]);
            const int64_t restX = cx + ax - midX, restY = cy + ay - midY;
            second[0] = static_cast<int32_t>((cx + (cx + ax)) / 2 - midX);
            second[1] = static_cast<int32_t>((cy + (cy + ay)) / 2 - midY);
            second[2] = static_cast<int32_t>(restX - second[0]);
            second[3] = static_cast<int32_t>(restY - second[1]);
        }
        // Each half goes through the same width test and may be split again; the first is written
        // before the second to keep the path's direction.
        if (int e = writeEdge(out, curve, first)) return e;
        return writeEdge(out, curve, second);
    }
    if (out.writeBits(1, 1) != errNone || out.writeBits(1, curve ? 0 : 1) != errNone ||
        out.writeBits(4, n - 2) != errNone)
        return out.error();
    if (curve) {
        for (int i = 0; i < 4; ++i)
            if (out.writeBits(n, static_cast<uint32_t>(v[i])) != errNone) return out.error();
        return errNone;
    }
    // The bits 01 mean not general, vertical. An edge of no length also comes here and is written
    // as a vertical step of 0.
    if (v[0] == 0) {
        if (out.writeBits(2, 0b01) != errNone || out.writeBits(n, static_cast<uint32_t>(v[1])) != errNone)
            return out.error();
    } else if (v[1] == 0) {
        if (out.writeBits(2, 0b00) != errNone || out.writeBits(n, static_cast<uint32_t>(v[0])) != errNone)
            return out.error();
    } else {
        if (out.writeBits(1, 1) != errNone || out.writeBits(n, static_cast<uint32_t>(v[0])) != errNone ||
            out.writeBits(n, static_cast<uint32_t>(v[1])) != errNone)
            return out.error();
    }
    return errNone;
}

} // namespace

int writeShapeRecords(stream& out, blockCursor& b, unsigned fillBits, unsigned lineBits, int version) {
    for (;;) {
        const uint32_t start = b.at();
        const uint16_t kind = b.u16();
        if (!b.ok()) return errBadData;
        // The low two bits give the record type; the bits above them mark the fields present in a
        // style change.
        switch (kind & 3) {
        case shapeEnd:
            return out.writeBits(6, 0);
        case shapeCurve:
        case shapeStraight: {
            const bool curve = (kind & 3) == shapeCurve;
            int32_t v[4] = {};
            b.u16();
            for (int i = 0; i < (curve ? 4 : 2); ++i) v[i] = b.s32();
            if (!b.ok()) return errBadData;
            if (int e = writeEdge(out, curve, v)) return e;
            break;
        }
        case shapeStyle: {
            const uint16_t length = b.u16();
            uint8_t field[20] = {};
            if (length < 4) return errBadData;
            // Takes the fixed part at most, 20 bytes after kind and length. A shorter record
            // leaves the rest of field at 0, and an index into field is the record's byte offset
            // less 4.
            const uint8_t* rest = b.bytes(std::min<uint32_t>(length, 24) - 4);
            if (!rest) return errBadData;
            std::memcpy(field, rest, std::min<uint32_t>(length, 24) - 4);
            auto get16 = [&](int at) { return uint32_t(field[at] | field[at + 1] << 8); };
            auto get32 = [&](int at) { return static_cast<int32_t>(get16(at) | get16(at + 2) << 16); };
            const bool newStyles = (kind & styleNewStyles) && version >= 2;
            uint32_t flags = 0;
            if (newStyles) flags |= 0x10;
            if (kind & styleLine) flags |= 0x08;
            if (kind & styleFill1) flags |= 0x04;
            if (kind & styleFill0) flags |= 0x02;
            if (kind & styleMoveTo) flags |= 0x01;
            // A change of nothing (new styles ignored in version 1) would
            // read back as the end: it is left out.
            if (flags == 0) {
                b.seek(start + length);
                break;
            }
            if (out.writeBits(6, flags) != errNone) return out.error();
            if (kind & styleMoveTo) {
                const int32_t x = get32(0), y = get32(4);
                // One width serves both coordinates, so x 100 and y -3 are both written in the 8
                // bits that 100 needs with its sign.
                const unsigned n = std::min(31u, std::max(signedBitCount(x), signedBitCount(y)));
                if (out.writeBits(5, n) != errNone || out.writeBits(n, static_cast<uint32_t>(x)) != errNone ||
                    out.writeBits(n, static_cast<uint32_t>(y)) != errNone)
                    return out.error();
            }
            // These indexes still use the old widths, as the reader expects; the new ones are set
            // further down.
            if ((kind & styleFill0) && out.writeBits(fillBits, get16(8)) != errNone) return out.error();
            if ((kind & styleFill1) && out.writeBits(fillBits, get16(10)) != errNone) return out.error();
            if ((kind & styleLine) && out.writeBits(lineBits, get16(12)) != errNone) return out.error();
            if (newStyles) {
                out.align();
                uint16_t fills = 0, lines = 0;
                const uint32_t fillOffset = get16(14), lineOffset = get16(16);
                if (fillOffset) {
                    // A copy of the cursor goes to the array, so b keeps its place whatever the
                    // offset points to.
                    blockCursor arrays = b;
                    arrays.seek(start + fillOffset);
                    if (int e = writeFillStyles(out, arrays, version, &fills)) return e;
                } else if (out.writeU8(0) != errNone) {
                    return out.error();
                }
                if (lineOffset) {
                    blockCursor arrays = b;
                    arrays.seek(start + lineOffset);
                    if (int e = writeLineStyles(out, arrays, version, &lines)) return e;
                } else if (out.writeU8(0) != errNone) {
                    return out.error();
                }
                // The widths are worked out afresh from the new counts, so 5 fills give 3 bits and
                // an absent array gives 0. They apply to the records that follow.
                fillBits = styleIndexBits(fills);
                lineBits = styleIndexBits(lines);
                if (out.writeBits(4, fillBits) != errNone || out.writeBits(4, lineBits) != errNone)
                    return out.error();
            }
            // Moves by the stored length, which steps over the new arrays as well as the fixed
            // fields.
            b.seek(start + length);
            break;
        }
        }
    }
}

} // namespace swf
