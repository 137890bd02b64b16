#pragma once
// Test-side writers of bitmap records: headers, the LZ stream (a greedy
// encoder over the 1024-byte ring), zlib bodies, palette blocks and both
// run-row encodings, and a small picture that every encoding stores.

#include "framework/bitmaps/bmRecord.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace bmtest {

using Bytes = std::vector<uint8_t>;

inline Bytes header(uint16_t w, uint16_t h, uint16_t rowBytes, uint16_t format) {
    Bytes b(bmHeaderSize);
    bmWriteHeader(b.data(), {w, h, rowBytes, format});
    return b;
}

inline void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
inline void putLE16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// A greedy LZ encoder: at each byte the longest match (3-66) among the
// last 1024 output bytes, else a literal.
inline Bytes lzEncode(const Bytes& in) {
    Bytes out;
    size_t k = 0;
    while (k < in.size()) {
        const size_t flagAt = out.size();
        out.push_back(0);
        uint8_t flags = 0;
        for (int bit = 0; bit < 8 && k < in.size(); ++bit) {
            size_t bestLen = 0, bestFrom = 0;
            const size_t lo = k > 1024 ? k - 1024 : 0;
            for (size_t j = lo; j < k; ++j) {
                size_t n = 0;
                while (n < 66 && k + n < in.size() && in[j + n] == in[k + n])
                    ++n;
                if (n > bestLen) bestLen = n, bestFrom = j;
            }
            if (bestLen >= 3) {
                const uint32_t pos = (bmLZRingStart + bestFrom) & 1023;
                const uint32_t w = pos | uint32_t(bestLen - 3) << 10;
                out.push_back(uint8_t(w));
                out.push_back(uint8_t(w >> 8));
                k += bestLen;
            } else {
                flags |= uint8_t(1 << bit);
                out.push_back(in[k++]);
            }
        }
        out[flagAt] = flags;
    }
    return out;
}

// A record of `body` (the unpacked bytes) with compression 1 or 3.
inline Bytes compressed(uint16_t w, uint16_t h, uint16_t rowBytes, uint16_t format,
                        const Bytes& body, uint16_t compression) {
    Bytes r = header(w, h, rowBytes, uint16_t(format | compression << 8));
    Bytes packed;
    if (compression == bmCompressLZ) {
        packed = lzEncode(body);
    } else {
        uLongf n = compressBound(uLong(body.size()));
        packed.resize(n);
        compress(packed.data(), &n, body.data(), uLong(body.size()));
        packed.resize(n);
    }
    put32(r, uint32_t(body.size()));
    put32(r, uint32_t(packed.size()));
    if (compression == bmCompressLZ) r.insert(r.end(), {0, 0});
    append(r, packed);
    return r;
}

// 8-bit run rows of rows of bytes: runs of three or more repeat, the rest
// is literal.
inline Bytes run8Row(const Bytes& row) {
    Bytes packets;
    size_t i = 0;
    while (i < row.size()) {
        size_t n = 1;
        while (i + n < row.size() && row[i + n] == row[i] && n < 128)
            ++n;
        if (n >= 3) {
            packets.push_back(uint8_t(0x80 | (n - 1)));
            packets.push_back(row[i]);
            i += n;
            continue;
        }
        size_t start = i;
        size_t len = 0;
        while (i < row.size() && len < 128) {
            size_t same = 1;
            while (i + same < row.size() && row[i + same] == row[i] && same < 3)
                ++same;
            if (same >= 3) break;
            ++i, ++len;
        }
        packets.push_back(uint8_t(len - 1));
        packets.insert(packets.end(), row.begin() + long(start), row.begin() + long(start + len));
    }
    Bytes out;
    putLE16(out, uint16_t(packets.size()));
    append(out, packets);
    return out;
}

// A palette block of 32-bit entries (0xAARRGGBB) with the rows after it.
inline Bytes palette32(const std::vector<uint32_t>& entries) {
    Bytes b;
    putLE16(b, uint16_t(4 + 4 * entries.size()));
    b.push_back(32);
    b.push_back(uint8_t(entries.size() - 1));
    for (uint32_t e : entries) {
        b.push_back(uint8_t(e));
        b.push_back(uint8_t(e >> 8));
        b.push_back(uint8_t(e >> 16));
        b.push_back(uint8_t(e >> 24));
    }
    return b;
}

// The test picture: 12 x 8 pixels of four colours as palette indexes, with
// colour components that 16-bit pixels keep exactly (0, 132, 255).
constexpr int kPicW = 12, kPicH = 8;
inline const std::vector<uint32_t>& picturePalette() {
    static const std::vector<uint32_t> p = {0xFFFFFFFF, 0xFFFF0000, 0xFF008400,
                                            0xFF0000FF, 0xFF848484, 0xFF000000};
    return p;
}
inline uint8_t pictureIndex(int x, int y) {
    if (y == 0 || y == kPicH - 1) return 5;         // black top and bottom lines
    if (x < 4) return 1;                            // red block
    if (x < 8) return uint8_t((x + y) % 2 ? 2 : 4); // green and grey checks
    return uint8_t(y < 4 ? 3 : 0);                  // blue over white
}
inline uint32_t picturePixel(int x, int y) {
    return picturePalette()[pictureIndex(x, y)];
}

inline uint16_t to555(uint32_t argb) {
    return uint16_t(((argb >> 19) & 31) << 10 | ((argb >> 11) & 31) << 5 | ((argb >> 3) & 31));
}

} // namespace bmtest
