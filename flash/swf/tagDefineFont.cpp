/*
 * Converts a font tag between its file form and what is kept in memory: a block of glyph outlines,
 * a block for the layout and a list of character codes. read() goes through readGlyphs() and, for
 * version 2, readCodesAndLayout(); write() goes the same way back with writeGlyphs() and
 * writeLayout(). The two sides agree on the blocks by byte offsets alone, so a change to a builder
 * needs the same change in its writer. The glyph count must be set before codes and layout are
 * handled. Helpers return an error code, which read() and write() store in the tag.
 */
#include "flash/swf/tagDefineFont.h"

#include <algorithm>
#include <string>

namespace swf {

// With the bytes 61 C3 A9 and max 2, byte 2 is a continuation byte, so the cut moves back to 1 and
// the two-byte character is dropped whole.
size_t utf8Prefix(const char* text, size_t length, size_t max) {
    if (length <= max) return length;
    size_t cut = max;
    // Back off continuation bytes so that the cut falls before a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

tagDefineFont::tagDefineFont(uint16_t code) : tagObject(code), version_(code == codeDefineFont2 ? 2 : 1) {}

int tagDefineFont::read(stream& s, uint32_t length) {
    // Taken before the character id is read, because the length counts the id.
    const uint32_t bodyEnd = s.getPosition() + length;
    if (tagObject::read(s, length) != errNone) return error();
    uint16_t numGlyphs = 0;
    if (version_ == 2) {
        uint8_t flags = 0, language = 0, nameLength = 0;
        if (s.readU8(&flags) != errNone || s.readU8(&language) != errNone || s.readU8(&nameLength) != errNone)
            return setError(s.error());
        // The language goes into the high byte, so that write() can put both back as one 16-bit
        // value.
        flags_ = static_cast<uint16_t>(flags | language << 8);
        if (nameLength > leftInBody(s, bodyEnd)) return setError(errBadData);
        std::string bytes(nameLength, '\0');
        if (nameLength && s.readBytes(nameLength, bytes.data()) != errNone) return setError(s.error());
        name_ = tString();
        if (!bytes.empty()) {
            name_ = tString(bytes.data(), bytes.size(), plat::Encoding::UTF8);
            // An empty result from a non-empty name is taken to mean that the bytes are not UTF-8.
            if (name_.isEmpty()) name_ = tString(bytes.data(), bytes.size(), plat::Encoding::ISOLatin1);
        }
        if (s.readU16(&numGlyphs) != errNone) return setError(s.error());
    }
    return setError(readGlyphs(s, bodyEnd, numGlyphs));
}

// The offset table from tableStart, then each glyph. Offsets must rise, and
// each glyph must end by the next one's offset: overlapping glyphs would
// multiply the work and the block.
int tagDefineFont::readGlyphs(stream& s, uint32_t bodyEnd, uint16_t numGlyphs) {
    const uint32_t tableStart = s.getPosition();
    const uint32_t tableLength = leftInBody(s, bodyEnd);
    const bool wide = version_ == 2 && (flags_ & flagWideOffsets);
    const uint32_t entry = wide ? 4 : 2;
    auto readOffset = [&](uint32_t* out) {
        if (wide) return s.readU32(out);
        uint16_t v = 0;
        const int e = s.readU16(&v);
        *out = v;
        return e;
    };
    std::vector<uint32_t> offsets;
    uint32_t count = numGlyphs;
    if (version_ == 1) {
        count = 0;
        if (tableLength > 0) {
            uint32_t first = 0;
            if (readOffset(&first) != errNone) return s.error();
            // Version 1 stores no count. Its first glyph directly follows the table, so a first
            // offset of 8 means 8 / 2 = 4 glyphs.
            count = first / entry;
            if (count == 0) return errBadData;
            offsets.push_back(first);
        }
    }
    // Version 2 has one entry more, the offset of the code table, which also bounds the last
    // glyph.
    const uint32_t entries = version_ == 2 ? count + 1 : count;
    if (uint64_t(entries) * entry > tableLength) return errBadData;
    while (offsets.size() < entries) {
        uint32_t v = 0;
        if (readOffset(&v) != errNone) return s.error();
        offsets.push_back(v);
    }
    // Glyph i ends by limit i: the next glyph, the code table or the body's end.
    const uint32_t tableEnd = entries * entry;
    std::vector<uint32_t> limits(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Version 1 with offsets 4 and 10 in 20 bytes gives the limits 10 and 20.
        const uint32_t next = i + 1 < entries ? offsets[i + 1] : tableLength;
        if (offsets[i] < tableEnd || next <= offsets[i] || next > tableLength) return errBadData;
        limits[i] = next;
    }
    const uint32_t codesAt = version_ == 2 ? offsets[count] : 0;
    // With no glyphs the loop above checks nothing, so the code table's offset is checked by
    // itself.
    if (version_ == 2 && (codesAt < tableEnd || codesAt > tableLength)) return errBadData;

    mstream builder(tableLength / 4);
    // The block is the count, then one 32-bit offset per glyph from the block's start, then the
    // glyphs.
    if (put32(builder, count) != errNone) return builder.error();
    const uint32_t offsetsAt = builder.getPosition();
    if (builder.writeAt(offsetsAt + count * 4, 0, nullptr) != errNone) return builder.error();
    builder.setPosition(offsetsAt + count * 4);
    for (uint32_t i = 0; i < count; ++i) {
        // The offset is taken after padding, so it names the even position where the glyph starts.
        padTo(builder, 2);
        const uint32_t at = builder.getPosition();
        builder.setPosition(offsetsAt + i * 4);
        if (put32(builder, at) != errNone) return builder.error();
        builder.setPosition(at);
        s.setPosition(tableStart + offsets[i]);
        uint32_t fillBits = 0, lineBits = 0;
        if (s.readBits(4, &fillBits) != errNone || s.readBits(4, &lineBits) != errNone) return s.error();
        if (builder.writeU8(static_cast<uint8_t>(fillBits << 4 | lineBits)) != errNone) return builder.error();
        const shapeContext context{1, tableStart + limits[i]};
        if (int e = readShapeRecords(s, builder, fillBits, lineBits, context)) return e;
        // Shape records can end inside a byte; the rest of that byte belongs to this glyph, so the
        // limit is checked after the alignment.
        s.align();
        if (s.getPosition() > tableStart + limits[i]) return errBadData;
    }
    if (builder.error() != errNone) return builder.error();
    glyphCount_ = count;
    glyphs_.take(builder);
    if (!glyphs_.data()) return errMemory;
    s.align();
    if (version_ == 2) return readCodesAndLayout(s, bodyEnd, tableStart + codesAt);
    return errNone;
}

int tagDefineFont::readCodesAndLayout(stream& s, uint32_t bodyEnd, uint32_t codesAt) {
    s.setPosition(codesAt);
    const bool wideCodes = flags_ & flagWideCodes;
    const uint32_t n = glyphCount_;
    // Widens one-byte codes, so that the list and the kerning pairs hold 16-bit codes in either
    // form.
    auto readCode = [&](uint16_t* out) {
        if (wideCodes) return s.readU16(out);
        uint8_t v = 0;
        const int e = s.readU8(&v);
        *out = v;
        return e;
    };
    if (uint64_t(n) * (wideCodes ? 2 : 1) > leftInBody(s, bodyEnd)) return errBadData;
    try {
        codes_.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return errMemory;
    }
    for (uint16_t& code : codes_)
        if (readCode(&code) != errNone) return s.error();
    if (!(flags_ & flagHasLayout)) return errNone;

    // The layout's u16 offsets pass 65,535 beyond about 3,600 glyphs.
    const uint32_t boundsAt = 14 + 2 * n, kerningAt = boundsAt + 16 * n;
    // 3640 glyphs give 65,534 and pass; 3641 do not.
    if (kerningAt > 0xFFFF) return errBadData;
    int16_t metrics[3] = {};
    for (int16_t& m : metrics)
        if (s.readS16(&m) != errNone) return s.error();
    // Each advance takes 2 bytes, each bounds rectangle at least 2.
    if (uint64_t(n) * 4 > leftInBody(s, bodyEnd)) return errBadData;
    // The block opens with seven 16-bit values, 14 bytes: three metrics, the offsets of advances,
    // bounds and kerning, and the kerning count. 100 glyphs put the bounds at 214 and the kerning
    // at 1814.
    mstream builder(kerningAt);
    for (int16_t m : metrics) put16(builder, static_cast<uint16_t>(m));
    put16(builder, 14);
    put16(builder, static_cast<uint16_t>(boundsAt));
    put16(builder, static_cast<uint16_t>(kerningAt));
    // Holds the place of the kerning count at byte 12; the file gives the count after the bounds.
    put16(builder, 0);
    for (uint32_t i = 0; i < n; ++i) {
        int16_t advance = 0;
        if (s.readS16(&advance) != errNone) return s.error();
        put16(builder, static_cast<uint16_t>(advance));
    }
    for (uint32_t i = 0; i < n; ++i) {
        rect r;
        s.align();
        if (s.readRect(&r) != errNone) return s.error();
        for (int32_t v : {r.xmin, r.ymin, r.xmax, r.ymax}) put32(builder, static_cast<uint32_t>(v));
    }
    s.align();
    uint16_t kerning = 0;
    if (s.readU16(&kerning) != errNone) return s.error();
    // A pair is two codes and a 16-bit adjustment: 6 bytes with wide codes, 4 with narrow ones. In
    // the block it takes 6 bytes in both cases.
    if (uint32_t(kerning) * (wideCodes ? 6 : 4) > leftInBody(s, bodyEnd)) return errBadData;
    for (uint16_t k = 0; k < kerning; ++k) {
        uint16_t first = 0, second = 0;
        int16_t adjust = 0;
        if (readCode(&first) != errNone || readCode(&second) != errNone || s.readS16(&adjust) != errNone)
            return s.error();
        put16(builder, first);
        put16(builder, second);
        put16(builder, static_cast<uint16_t>(adjust));
    }
    const uint32_t end = builder.getPosition();
    builder.setPosition(12);
    put16(builder, kerning);
    builder.setPosition(end);
    // Results of put16() and put32() are not looked at above, so a failure is caught here, before
    // the block is handed over.
    if (builder.error() != errNone) return builder.error();
    layout_.take(builder);
    return layout_.data() ? errNone : errMemory;
}

int tagDefineFont::write(stream& s) {
    const uint32_t start = beginRecord(s);
    if (s.writeU16(characterId()) != errNone) return setError(s.error());
    if (version_ == 2) {
        const char* name = name_.cString();
        const size_t length = utf8Prefix(name, std::char_traits<char>::length(name), kNameMax);
        if (s.writeU16(flags_) != errNone || s.writeU8(static_cast<uint8_t>(length)) != errNone ||
            (length && s.writeBytes(static_cast<uint32_t>(length), name) != errNone) ||
            s.writeU16(static_cast<uint16_t>(glyphCount_)) != errNone)
            return setError(s.error());
    }
    if (int e = writeGlyphs(s)) return setError(e);
    if (version_ == 2)
        if (int e = writeLayout(s)) return setError(e);
    return endRecord(s, start);
}

// Writes the table as zeros first and patches in an offset when its glyph is reached, since where
// a glyph starts depends on the size of those before it.
int tagDefineFont::writeGlyphs(stream& s) {
    const bool wide = version_ == 2 && (flags_ & flagWideOffsets);
    const uint32_t entry = wide ? 4 : 2;
    const uint32_t entries = glyphCount_ + (version_ == 2 ? 1 : 0);
    const uint32_t tableStart = s.getPosition();
    static const uint8_t zeros[4] = {};
    for (uint32_t i = 0; i < entries; ++i)
        if (s.writeBytes(entry, zeros) != errNone) return s.error();
    auto patch = [&](uint32_t index, uint32_t offset) -> int {
        // A narrow table cannot hold the offset; failing here keeps it from being cut to 16 bits.
        if (!wide && offset > 0xFFFF) return errBadData;
        const uint32_t back = s.getPosition();
        s.setPosition(tableStart + index * entry);
        const int e = wide ? s.writeU32(offset) : s.writeU16(static_cast<uint16_t>(offset));
        s.setPosition(back);
        return e;
    };
    blockCursor table(glyphs_.data(), glyphs_.size(), 4);
    for (uint32_t i = 0; i < glyphCount_; ++i) {
        if (int e = patch(i, s.getPosition() - tableStart)) return e;
        table.seek(4 + i * 4);
        blockCursor glyph(glyphs_.data(), glyphs_.size(), static_cast<uint32_t>(table.s32()));
        const uint8_t bits = glyph.u8();
        // Checked before the two widths are used, as a bad offset would make them meaningless.
        if (!table.ok() || !glyph.ok()) return errBadData;
        if (s.writeBits(4, bits >> 4) != errNone || s.writeBits(4, bits & 15) != errNone) return s.error();
        if (int e = writeShapeRecords(s, glyph, bits >> 4, bits & 15, 1)) return e;
        s.align();
    }
    // The extra entry marks where the codes start, which is right here after the last glyph.
    if (version_ == 2)
        if (int e = patch(glyphCount_, s.getPosition() - tableStart)) return e;
    return errNone;
}

int tagDefineFont::writeLayout(stream& s) {
    const bool wideCodes = flags_ & flagWideCodes;
    auto writeCode = [&](uint16_t code) {
        return wideCodes ? s.writeU16(code) : s.writeU8(static_cast<uint8_t>(code));
    };
    // Missing codes are written as 0, because the reader expects one for each glyph.
    for (uint32_t i = 0; i < glyphCount_; ++i)
        if (writeCode(i < codes_.size() ? codes_[i] : 0) != errNone) return s.error();
    if (!(flags_ & flagHasLayout) || !layout_.data()) return errNone;
    blockCursor b(layout_.data(), layout_.size());
    // Braced initialisers are evaluated from left to right, and so are the declarators on the next
    // line, so the fields come out in block order.
    int16_t metrics[3] = {b.s16(), b.s16(), b.s16()};
    const uint16_t advancesAt = b.u16(), boundsAt = b.u16(), kerningAt = b.u16(), kerning = b.u16();
    for (int16_t m : metrics)
        if (s.writeS16(m) != errNone) return s.error();
    b.seek(advancesAt);
    for (uint32_t i = 0; i < glyphCount_; ++i)
        if (s.writeS16(b.s16()) != errNone) return s.error();
    b.seek(boundsAt);
    for (uint32_t i = 0; i < glyphCount_; ++i) {
        rect r;
        r.xmin = b.s32();
        r.ymin = b.s32();
        r.xmax = b.s32();
        r.ymax = b.s32();
        s.align();
        if (s.writeRect(r) != errNone) return s.error();
    }
    s.align();
    if (s.writeU16(kerning) != errNone) return s.error();
    b.seek(kerningAt);
    for (uint16_t k = 0; k < kerning; ++k) {
        const uint16_t first = b.u16(), second = b.u16();
        const int16_t adjust = b.s16();
        if (writeCode(first) != errNone || writeCode(second) != errNone || s.writeS16(adjust) != errNone)
            return s.error();
    }
    // The reads from the block are not checked one by one; one past its end shows here, after the
    // bytes have been written.
    return b.ok() ? errNone : errBadData;
}

} // namespace swf
