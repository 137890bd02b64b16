/*
 * Builds the bytes of the art compiler's resources from pictures, rectangles, script steps, button
 * fields and texts. The functions share no state: each returns a finished record, and put16 and
 * put32 append its numbers high byte first. plainBitmap is the building block of frameBlock and
 * imageCursor; frameBlock joins such bitmaps behind an offset table and packs the whole with
 * packFrameStream, while the zlib bitmaps go through zlibRecord. Sizes and counts are cut to the
 * width of their fields, so callers must pass values that fit.
 */
#include "tools/artc/ArtRecords.h"

#include "framework/bitmaps/bmRecord.h"
#include "framework/cursors/dcCursor.h"
#include "vdriver/vObject.h"
#include "vdriver/vdCore.h"

#include <zlib.h>

#include <algorithm>

namespace artc {

namespace {

// Matches what readPng delivers: 32 bits a pixel with the colours multiplied by alpha.
constexpr uint16_t kFormat32 = bmDepth32 | bmPremultipliedFlag;
constexpr uint32_t kRegionTag = 0x52474E20; // 'RGN '

Bytes deflate(const uint8_t* data, size_t size) {
    // compressBound gives the worst case, so the output cannot run out of room. `packed` goes into
    // compress2 as the capacity and comes back as the size used, to which the buffer is then cut.
    uLongf packed = compressBound(uLong(size));
    Bytes out(packed);
    if (compress2(out.data(), &packed, data, uLong(size), Z_BEST_COMPRESSION) != Z_OK)
        throw Failure{"zlib could not pack the pixels"};
    out.resize(packed);
    return out;
}

// A zlib record of `body` (what follows the 8-byte header when unpacked).
Bytes zlibRecord(uint16_t width, uint16_t height, uint16_t rowBytes, uint16_t format,
                 const Bytes& body) {
    const Bytes packed = deflate(body.data(), body.size());
    Bytes b;
    put16(b, width);
    put16(b, height);
    put16(b, rowBytes);
    // The compression goes into the high byte of the format word, depth and flags stay below it.
    // The unpacked size comes before the packed one, and the data starts at byte 16.
    put16(b, uint16_t(format | bmCompressZlib << 8));
    put32(b, uint32_t(body.size()));
    put32(b, uint32_t(packed.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

} // namespace

void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, uint16_t(v >> 16));
    put16(b, uint16_t(v));
}

// An 8-byte header and then the rows without padding: a 3 x 2 picture has a row size of 12 and
// takes 8 + 24 = 32 bytes.
Bytes plainBitmap(const Picture& p) {
    Bytes b;
    put16(b, uint16_t(p.width));
    put16(b, uint16_t(p.height));
    put16(b, uint16_t(p.width * 4));
    put16(b, kFormat32);
    b.insert(b.end(), p.argb.begin(), p.argb.end());
    return b;
}

Bytes zlibBitmap(const Picture& p) {
    return zlibRecord(uint16_t(p.width), uint16_t(p.height), uint16_t(p.width * 4), kFormat32,
                      p.argb);
}

// Keeps only the alpha of each pixel, one byte apiece, so the row size equals the width.
Bytes zlibCoverage(const Picture& p) {
    Bytes alpha;
    alpha.reserve(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < p.argb.size(); i += 4)
        alpha.push_back(p.argb[i]);
    return zlibRecord(uint16_t(p.width), uint16_t(p.height), uint16_t(p.width), bmDepth8, alpha);
}

// The packing of frame blocks, direct variant, written with four of its
// codes: c units as they stand (0x01-0x3F), the previous two units - one
// 32-bit pixel - again c times (0x80-0x9F), and long copies of an even 6 to
// 66 bytes from up to 1023 bytes back (0xC1 with the sub-code 0xFC), ended
// by 0. Copies are looked for at the strides given (a pixel or a few back,
// a row back).
Bytes packFrameStream(const Bytes& in, const std::vector<uint32_t>& strides) {
    // The input must have an even length, since literals are taken two bytes at a time; every step
    // moves p by an even number. Twenty bytes of one repeated pixel give 02 with the first pixel's
    // 4 bytes, then 84 for the four repeats, then 00.
    Bytes out;
    const size_t n = in.size();
    auto samePixel = [&](size_t p) {
        return p >= 4 && p + 4 <= n && std::equal(&in[p], &in[p] + 4, &in[p - 4]);
    };
    // The longest even copy at p from one of the strides.
    auto bestCopy = [&](size_t p, uint32_t* distance) {
        size_t best = 0;
        for (uint32_t d : strides) {
            // A stride reaching back before the start of the data has nothing to copy from.
            if (d > p) continue;
            size_t length = 0;
            // The match may run past p into bytes the copy itself produces, as with 66 bytes from
            // 4 back, so the unpacker has to copy from front to back.
            while (length < 66 && p + length < n && in[p + length] == in[p + length - d])
                ++length;
            length &= ~size_t(1);
            // Only a longer match replaces the best one, so on a tie the stride listed first wins.
            if (length > best) {
                best = length;
                *distance = d;
            }
        }
        return best;
    };
    size_t literalFrom = 0, literalUnits = 0;
    // Writes the pending literals as one count and their bytes. It has to run before any other
    // code is written, or the output would lose its order.
    auto flush = [&] {
        if (!literalUnits) return;
        out.push_back(uint8_t(literalUnits));
        out.insert(out.end(), in.begin() + long(literalFrom),
                   in.begin() + long(literalFrom + 2 * literalUnits));
        literalUnits = 0;
    };
    for (size_t p = 0; p < n;) {
        if (samePixel(p)) {
            flush();
            uint8_t count = 0;
            // The count has five bits, so a longer run continues in a further code on the next
            // round. It is at least 1, as samePixel has just held.
            while (count < 31 && samePixel(p)) {
                ++count;
                p += 4;
            }
            out.push_back(uint8_t(0x80 | count));
            continue;
        }
        uint32_t d = 0;
        const size_t length = bestCopy(p, &d);
        // The code takes four bytes, so a copy of 4 would save nothing; 6 is the shortest even
        // length that does.
        if (length >= 6) {
            flush();
            out.push_back(0xC1);
            out.push_back(0xFC);
            // Six bits hold the length less 3 (3 to 63), ten bits the distance, whose top two bits
            // share this byte. A copy of 20 bytes from 300 back gives 17 << 2 | 1 = 0x45, then
            // 0x2C.
            out.push_back(uint8_t((length - 3) << 2 | d >> 8));
            out.push_back(uint8_t(d));
            p += length;
            continue;
        }
        if (!literalUnits) literalFrom = p;
        ++literalUnits;
        p += 2;
        // 63 is the largest count a literal code can hold (0x3F).
        if (literalUnits == 63) flush();
    }
    flush();
    out.push_back(0);
    return out;
}

Bytes frameBlock(const std::vector<Picture>& frames) {
    // The payload: the offset table from byte 8, then the records.
    std::vector<Bytes> records;
    std::vector<uint32_t> strides = {4, 8, 12, 16};
    for (const Picture& f : frames) {
        records.push_back(plainBitmap(f));
        // One and two rows back are tried where the distance fits into ten bits, which
        // packFrameStream does not check: one row up to a width of 255 (1020 bytes), two up to 127
        // (1016).
        for (uint32_t rows = 1; rows <= 2; ++rows)
            if (uint32_t(f.width) * 4 * rows <= 1023) strides.push_back(uint32_t(f.width) * 4 * rows);
    }
    std::sort(strides.begin(), strides.end());
    // Frames of equal width add the same strides, and each duplicate would cost another search at
    // every position.
    strides.erase(std::unique(strides.begin(), strides.end()), strides.end());
    Bytes payload;
    // Offsets count as if the unpacked payload began at byte 8 of the block. Two frames of 2 x 2
    // pixels have records of 24 bytes, so the table holds 16 and 40.
    uint32_t at = 8 + 4 * uint32_t(records.size());
    for (const Bytes& r : records) {
        put32(payload, at);
        at += uint32_t(r.size());
    }
    for (const Bytes& r : records)
        payload.insert(payload.end(), r.begin(), r.end());
    const Bytes packed = packFrameStream(payload, strides);
    // The count stands in the width's place; bit 0x0400 of the word at 6
    // marks the packing, bit 31 at 8 its direct variant.
    Bytes b;
    put16(b, uint16_t(frames.size()));
    put16(b, 1);
    put16(b, 0);
    put16(b, bmCompressFramePacked << 8);
    // The unpacked size is written twice, here with the marker bit and plainly after the packed
    // size; the packed stream begins at byte 20.
    put32(b, 0x80000000u | uint32_t(payload.size()));
    put32(b, uint32_t(packed.size()));
    put32(b, uint32_t(payload.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

// The table carries no count of its own, so its length is that of the resource. Negative values go
// out in two's complement: -1 is FF FF.
Bytes regsTable(const std::vector<int16_t>& values) {
    Bytes b;
    for (int16_t v : values)
        put16(b, uint16_t(v));
    return b;
}

Bytes imageScript(int16_t id, const Rect16& bounds, const std::vector<ScriptRecord>& records) {
    // Header bytes that are not written below stay 0.
    Bytes b(kvdScriptHeaderSize, 0);
    bmWrite16(&b[kvdScriptIdOffset], uint16_t(id));
    bmWrite16(&b[kvdScriptBoundsOffset + 0], uint16_t(bounds.left));
    bmWrite16(&b[kvdScriptBoundsOffset + 2], uint16_t(bounds.top));
    bmWrite16(&b[kvdScriptBoundsOffset + 4], uint16_t(bounds.right));
    bmWrite16(&b[kvdScriptBoundsOffset + 6], uint16_t(bounds.bottom));
    // The length byte counts the op and itself as well: 2 for a record without payload, 6 for a
    // sound with its two words.
    auto record = [&](uint8_t op, const Bytes& payload) {
        b.push_back(op);
        b.push_back(uint8_t(2 + payload.size()));
        b.insert(b.end(), payload.begin(), payload.end());
    };
    for (const ScriptRecord& r : records) {
        Bytes payload;
        switch (r.kind) {
        case ScriptRecord::Frames:
            // The count stands in the length byte.
            b.push_back(kvoOpFrames);
            // This record cannot go through `record`: a reader has to take the size from the
            // count, 2 + 6 per entry, so two frames make 14 bytes. One record holds at most 255
            // entries.
            b.push_back(uint8_t(r.entries.size()));
            for (const ScriptEntry& e : r.entries) {
                put16(b, uint16_t(e.frame));
                put16(b, uint16_t(e.x));
                put16(b, uint16_t(e.y));
            }
            break;
        case ScriptRecord::StepEnd: record(kvoOpStepEnd, {}); break;
        case ScriptRecord::Sound:
            put16(payload, r.a);
            put16(payload, r.b);
            record(kvoOpSound, payload);
            break;
        case ScriptRecord::Interval:
            put16(payload, r.a);
            record(kvoOpInterval, payload);
            break;
        case ScriptRecord::Event:
            // The value at record offset 4.
            put16(payload, 0);
            put16(payload, r.a);
            record(kvoOpEvent, payload);
            break;
        case ScriptRecord::WaitSounds: record(kvoOpWaitSounds, {}); break;
        case ScriptRecord::Value:
            put16(payload, r.a);
            record(kvoOpValue, payload);
            break;
        }
    }
    // Added here for every script, even an empty one, so callers pass no end record.
    record(kvoOpEnd, {});
    return b;
}

Bytes buttonRecords(const std::vector<ButtonRecord>& buttons) {
    Bytes b;
    for (const ButtonRecord& r : buttons) {
        for (int16_t image : r.images)
            put16(b, uint16_t(image));
        // The order of this list is the order in the record; the closing 0 fills its last word.
        for (int16_t v : {r.shape, r.region, r.message, r.kind, r.value, r.extra, r.hover,
                          r.hoverFlag, r.hoverMessage, r.keepHover, r.group, int16_t(0)})
            put16(b, uint16_t(v));
    }
    return b;
}

// Takes the rectangles by value because it sorts them, by top and then by left, leaving the
// caller's list as it was.
Bytes regionRecord(std::vector<Rect16> rects) {
    std::sort(rects.begin(), rects.end(), [](const Rect16& a, const Rect16& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    Rect16 bounds;
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect16& r = rects[i];
        if (i == 0) {
            // Starting from the first rectangle keeps the initial value of `bounds` out of the
            // union.
            bounds = r;
        } else {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
    }
    // Rounds the slots up to a multiple of 16, with 16 as the least even for an empty list: 16
    // rectangles get 16 slots, 17 get 32. The record is therefore 16 + 8 * capacity bytes long,
    // 144 for up to 16 rectangles, and the slots left over hold Rect16{}.
    const size_t capacity = std::max<size_t>(16, (rects.size() + 15) / 16 * 16);
    Bytes b;
    put32(b, kRegionTag);
    for (int16_t v : {bounds.left, bounds.top, bounds.right, bounds.bottom})
        put16(b, uint16_t(v));
    put16(b, uint16_t(capacity));
    put16(b, uint16_t(rects.size()));
    for (size_t i = 0; i < capacity; ++i) {
        const Rect16 r = i < rects.size() ? rects[i] : Rect16{};
        for (int16_t v : {r.left, r.top, r.right, r.bottom})
            put16(b, uint16_t(v));
    }
    return b;
}

// A count byte and then each text with a closing zero: "Yes" and "No" take 1 + 4 + 3 = 8 bytes.
// There can be at most 255 texts, and a zero byte inside one would split it in two.
Bytes stringList(const std::vector<std::string>& texts) {
    Bytes b;
    b.push_back(uint8_t(texts.size()));
    for (const std::string& t : texts) {
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }
    return b;
}

Bytes imageCursor(const Picture& p, int hotX, int hotY) {
    // Fields not set below stay 0.
    Bytes b(dcImageCursorHeader, 0);
    bmWrite16(&b[0], dcImageCursorTag);
    bmWrite16(&b[2], uint16_t(hotX));
    bmWrite16(&b[4], uint16_t(hotY));
    bmWrite16(&b[8], 1);
    // The picture's offset counts from byte 8; no tint mask.
    bmWrite32(&b[16], uint32_t(dcImageCursorHeader - 8));
    const Bytes picture = plainBitmap(p);
    // Appended straight after the header, which is where the offset written at byte 16 points.
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

} // namespace artc
