#include "platform/image/PictWriter.h"

namespace plat {

namespace {

constexpr size_t kFileHeaderBytes = 512;
constexpr uint16_t kOpClip = 0x0001;
constexpr uint16_t kOpVersion = 0x0011;
constexpr uint16_t kOpDefHilite = 0x001E;
constexpr uint16_t kOpDirectBitsRect = 0x009A;
constexpr uint16_t kOpEnd = 0x00FF;
constexpr uint16_t kOpHeader = 0x0C00;
constexpr uint32_t kFixed72 = 72u << 16;
constexpr int kMaxPictSide = 8191;
// The bytes of a row's three colour planes.
constexpr size_t kPlanesBytes(int w) {
    return size_t(w) * 3;
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, uint16_t(v >> 16));
    put16(out, uint16_t(v));
}
// QuickDraw's order: top, left, bottom, right.
void putRect(std::vector<uint8_t>& out, int width, int height) {
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(height));
    put16(out, uint16_t(width));
}

} // namespace

void packBits(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < size) {
        size_t run = 1;
        while (i + run < size && run < 128 && data[i + run] == data[i])
            ++run;
        if (run >= 2) {
            out.push_back(uint8_t(257 - run));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of two or more.
        size_t n = 1;
        while (i + n < size && n < 128 && !(i + n + 1 < size && data[i + n] == data[i + n + 1]))
            ++n;
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), data + i, data + i + n);
        i += n;
    }
}

Status encodePict(const Surface& surface, std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    out->clear();
    const int w = surface.width(), h = surface.height();
    if (w > kMaxPictSide || h > kMaxPictSide) return kStatusParam;
    const size_t rowBytes = size_t(w) * 4;
    std::vector<uint8_t>& o = *out;
    o.assign(kFileHeaderBytes, 0);
    const size_t sizeAt = o.size();
    put16(o, 0); // the picture size's low word, filled in at the end
    putRect(o, w, h);
    put16(o, kOpVersion);
    put16(o, 0x02FF);
    put16(o, kOpHeader);
    put16(o, 0xFFFE); // extended version 2 header
    put16(o, 0);
    put32(o, kFixed72);
    put32(o, kFixed72);
    putRect(o, w, h);
    put32(o, 0);
    put16(o, kOpDefHilite);
    put16(o, kOpClip);
    put16(o, 10);
    putRect(o, w, h);

    put16(o, kOpDirectBitsRect);
    put32(o, 0x000000FF); // base address of a direct pixel map
    put16(o, uint16_t(rowBytes | 0x8000));
    putRect(o, w, h);
    put16(o, 0);  // version
    put16(o, 4);  // packing: PackBits by component
    put32(o, 0);  // packed size
    put32(o, kFixed72);
    put32(o, kFixed72);
    put16(o, 16); // RGB direct
    put16(o, 32); // bits a pixel
    put16(o, 3);  // components
    put16(o, 8);  // bits a component
    put32(o, 0);  // plane bytes
    put32(o, 0);  // colour table
    put32(o, 0);
    putRect(o, w, h); // source
    putRect(o, w, h); // destination
    put16(o, 0);      // copy mode

    // Rows whose three planes hold under 8 bytes are stored unpacked, a pad
    // byte and red, green, blue a pixel; others as their red, green and
    // blue planes packed together, after their packed length: a word when
    // the planes hold more than 200 bytes, as the common readers take it.
    std::vector<uint8_t> planes(size_t(w) * 3), packed;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const RGB c = surface.colorOf(surface.pixel(x, y));
            planes[size_t(x)] = c.r;
            planes[size_t(w + x)] = c.g;
            planes[size_t(2 * w + x)] = c.b;
        }
        if (kPlanesBytes(w) < 8) {
            for (int x = 0; x < w; ++x) {
                o.push_back(0);
                for (int c = 0; c < 3; ++c)
                    o.push_back(planes[size_t(c * w + x)]);
            }
            continue;
        }
        packed.clear();
        packBits(planes.data(), planes.size(), packed);
        if (kPlanesBytes(w) > 200) put16(o, uint16_t(packed.size()));
        else o.push_back(uint8_t(packed.size()));
        o.insert(o.end(), packed.begin(), packed.end());
    }
    if ((o.size() - sizeAt) & 1) o.push_back(0); // opcodes start on even bytes
    put16(o, kOpEnd);
    const size_t size = o.size() - sizeAt;
    o[sizeAt] = uint8_t(size >> 8);
    o[sizeAt + 1] = uint8_t(size);
    return kStatusOK;
}

} // namespace plat
