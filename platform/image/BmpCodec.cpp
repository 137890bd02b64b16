/*
 * Turns bitmap files into surfaces and surfaces into 24-bit bitmap files. Decoding runs in two
 * stages: readHeader checks the file and fills a Header, then readRle or readPlain walks the pixel
 * data with it. Both readers leave the checks on size, palette and data offset to readHeader, so
 * they may run only after it has succeeded. They share rowOf for the row order and storeIndex for
 * palette colours, and write pixels as alpha, red, green, blue. Encoding is separate and appends
 * header and rows to a byte vector in file order.
 */
#include "platform/image/BmpCodec.h"

#include "platform/image/ImagePixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace plat {

namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;

// Compression kinds of the info header.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// Builds the number from single bytes, so neither the alignment of p nor the machine's byte order
// matters. The caller makes sure that the bytes exist.
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One colour channel of a bit-field pixel: the masked bits, scaled to 8.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // An empty mask returns early with bits at 0, which makes of() give 0; countr_zero would
    // otherwise yield 32, too large a shift for a 32-bit value.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m >> shift);
    }
    uint8_t of(uint32_t pixel) const {
        if (!bits) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits, while narrow ones are stretched so that their
        // maximum becomes 255: in 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
        if (bits >= 8) return uint8_t(v >> (bits - 8));
        return uint8_t(v * 255 / ((1u << bits) - 1));
    }
};

struct Header {
    int64_t width = 0;
    int64_t height = 0; // rows; stored bottom-up unless topDown
    bool topDown = false;
    uint16_t bits = 0;
    uint32_t compression = kPlain;
    uint32_t dataOffset = 0;
    Channel red, green, blue, alpha;
    bool hasAlpha = false;
    std::vector<std::array<uint8_t, 3>> palette; // R, G, B
};

// Fills h as it goes, so h is only meaningful after true. Then width and height are positive and
// allowed, a depth of 8 bits or less has at least one palette entry, and dataOffset lies inside
// the file.
bool readHeader(std::span<const uint8_t> f, Header& h) {
    if (f.size() < kFileHeader + 4 || f[0] != 'B' || f[1] != 'M') return false;
    h.dataOffset = le32(&f[10]);
    const uint32_t dib = le32(&f[14]);
    // Keeps the whole header inside the file, so the fixed offsets from d below need no checks of
    // their own. The size test above keeps the subtraction from wrapping.
    if (dib < kCoreHeader || dib > f.size() - kFileHeader) return false;
    const uint8_t* d = &f[kFileHeader];
    size_t paletteAt = kFileHeader + dib;
    size_t entrySize = 4;
    uint32_t colours = 0;
    if (dib == kCoreHeader) {
        h.width = le16(d + 4);
        h.height = le16(d + 6);
        h.bits = le16(d + 10);
        entrySize = 3;
    } else {
        if (dib < kInfoHeader) return false;
        h.width = int32_t(le32(d + 4));
        const int32_t height = int32_t(le32(d + 8));
        // The negation of INT32_MIN is 2147483648, which does not fit the int that rowOf returns.
        if (height == INT32_MIN) return false;
        h.topDown = height < 0;
        h.height = height < 0 ? -int64_t(height) : height;
        h.bits = le16(d + 14);
        h.compression = le32(d + 16);
        colours = le32(d + 32);
        // Masks inside a larger header, or just after a 40-byte one.
        const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
        const size_t masks = h.compression == kAlphaBitFields ? 4 : 3;
        const uint8_t* m = nullptr;
        size_t maskCount = 0;
        // Headers of 52 bytes or more hold the masks themselves, the fourth one only from 56 bytes
        // on. For shorter ones the masks follow the header and need a bounds check, since the
        // check on dib covers the header alone.
        if (dib >= 52) {
            m = d + 40;
            maskCount = dib >= 56 ? 4 : 3;
        } else if (fields) {
            if (f.size() - paletteAt < masks * 4) return false;
            m = &f[paletteAt];
            maskCount = masks;
            paletteAt += masks * 4;
        }
        if (fields) {
            h.red = Channel(le32(m));
            h.green = Channel(le32(m + 4));
            h.blue = Channel(le32(m + 8));
            // An alpha mask of zero counts as no alpha, so readPlain makes such pixels opaque.
            if (maskCount == 4 && le32(m + 12)) {
                h.alpha = Channel(le32(m + 12));
                h.hasAlpha = true;
            }
        }
    }
    if (h.width <= 0 || h.height <= 0 || !imageSizeAllowed(uint64_t(h.width), uint64_t(h.height)))
        return false;
    switch (h.compression) {
    case kPlain:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 &&
            h.bits != 32)
            return false;
        // Without masks in the file the layout is fixed: 5 bits a channel at 16 bits, 8 at 32. The
        // spare high bits are not taken as alpha, because hasAlpha stays false.
        if (h.bits == 16) {
            h.red = Channel(0x7C00), h.green = Channel(0x03E0), h.blue = Channel(0x001F);
        } else if (h.bits == 32) {
            h.red = Channel(0xFF0000), h.green = Channel(0xFF00), h.blue = Channel(0xFF);
        }
        break;
    case kRle8:
        if (h.bits != 8 || h.topDown) return false;
        break;
    case kRle4:
        if (h.bits != 4 || h.topDown) return false;
        break;
    case kBitFields:
    case kAlphaBitFields:
        if (h.bits != 16 && h.bits != 32) return false;
        break;
    default:
        return false; // embedded JPEG or PNG, or unknown
    }
    if (h.bits <= 8) {
        const uint32_t most = 1u << h.bits;
        // A count of 0 or one above the maximum means a full table, 16 entries at 4 bits a pixel.
        uint32_t count = colours && colours < most ? colours : most;
        // The palette lies between the headers and the pixels.
        const size_t end = std::min<size_t>(h.dataOffset, f.size());
        const size_t room = paletteAt < end ? (end - paletteAt) / entrySize : 0;
        // A short table is cut to what fits instead of refused: with the palette at 54 and pixels
        // at 102, 48 bytes hold 12 four-byte entries. Only an empty one fails, because storeIndex
        // needs entry 0.
        if (count > room) count = uint32_t(room);
        if (count == 0) return false;
        h.palette.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = &f[paletteAt + i * entrySize];
            // File entries are blue, green, red; the palette keeps red, green, blue.
            h.palette[i] = {e[2], e[1], e[0]};
        }
    }
    // The readers subtract dataOffset from the file size, which would wrap if it lay beyond the
    // end.
    return h.dataOffset < f.size();
}

// The surface row of the file's row r.
int rowOf(const Header& h, int64_t r) {
    // In a bottom-up picture of 4 rows, file row 0 goes to surface row 3.
    return int(h.topDown ? r : h.height - 1 - r);
}

// An index past the palette takes entry 0, so damaged pixels or a shortened palette cannot read
// outside it.
void storeIndex(const Header& h, uint8_t* p, uint32_t index) {
    const auto& c = h.palette[index < h.palette.size() ? index : 0];
    p[0] = 255, p[1] = c[0], p[2] = c[1], p[3] = c[2];
}

Status readPlain(std::span<const uint8_t> f, const Header& h, Surface& s) {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12
    // bytes. The check below covers all rows at once, so the loops read without further tests.
    const uint64_t stride = (uint64_t(h.width) * h.bits + 31) / 32 * 4;
    if (stride * uint64_t(h.height) > f.size() - h.dataOffset) return kStatusParam;
    bool anyAlpha = false;
    for (int64_t r = 0; r < h.height; ++r) {
        const uint8_t* in = &f[h.dataOffset + size_t(r * int64_t(stride))];
        uint8_t* p = s.row(rowOf(h, r));
        for (int64_t x = 0; x < h.width; ++x, p += 4) {
            switch (h.bits) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 9 reads byte 1, shifted right by
                // 6.
                storeIndex(h, p, (in[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                storeIndex(h, p, (in[x >> 1] >> (x & 1 ? 0 : 4)) & 15);
                break;
            case 8:
                storeIndex(h, p, in[x]);
                break;
            case 24:
                p[0] = 255, p[1] = in[3 * x + 2], p[2] = in[3 * x + 1], p[3] = in[3 * x];
                break;
            default: {
                // Only 16 and 32 bits arrive here; readHeader has refused other depths.
                const uint32_t v = h.bits == 16 ? le16(in + 2 * x) : le32(in + 4 * x);
                const uint8_t a = h.hasAlpha ? h.alpha.of(v) : 255;
                anyAlpha |= a != 0;
                p[0] = a, p[1] = h.red.of(v), p[2] = h.green.of(v), p[3] = h.blue.of(v);
            }
            }
        }
    }
    // An alpha mask whose every value is 0 means the writer left the
    // channel unused: the picture is opaque. Otherwise colours are straight.
    if (!h.hasAlpha) return kStatusOK;
    // A second pass is needed because whether the alpha channel is used is known only after the
    // last pixel.
    for (int y = 0; y < s.height(); ++y) {
        uint8_t* p = s.row(y);
        for (int x = 0; x < s.width(); ++x, p += 4) {
            if (!anyAlpha) p[0] = 255;
            else if (p[0] != 255) storeStraight(p, p[1], p[2], p[3], p[0]);
        }
    }
    return kStatusOK;
}

// Run-length rows: pairs (count, index) repeat an index (RLE4: two indices
// in turn); (0, 0) ends a row, (0, 1) the picture, (0, 2, dx, dy) moves,
// (0, n) is followed by n literal indices padded to a whole word.
Status readRle(std::span<const uint8_t> f, const Header& h, Surface& s) {
    const bool four = h.compression == kRle4;
    size_t at = h.dataOffset;
    int64_t x = 0, r = 0;
    auto put = [&](uint32_t index) {
        // Pixels outside the picture are dropped but still move x, so a run that is too long does
        // not spill into the next row.
        if (x < h.width && r < h.height) storeIndex(h, s.row(rowOf(h, r)) + 4 * x, index);
        ++x;
    };
    // Filling the last row and ending it is enough; a picture end mark is not required after that.
    // Data that runs out earlier is an error.
    while (r < h.height) {
        if (f.size() - at < 2) return kStatusParam;
        const uint8_t n = f[at], c = f[at + 1];
        at += 2;
        if (n) {
            // In RLE4 the high half comes first: n = 5 with c = 0x3A gives 3, 10, 3, 10, 3.
            for (int i = 0; i < n; ++i)
                put(four ? (i & 1 ? c & 15 : c >> 4) : c);
            continue;
        }
        if (c == 0) {
            x = 0, ++r;
        } else if (c == 1) {
            break;
        } else if (c == 2) {
            if (f.size() - at < 2) return kStatusParam;
            x += f[at], r += f[at + 1];
            at += 2;
        } else {
            // Five RLE4 literals take 3 bytes and are padded to 4. The padding is checked and
            // skipped too, or the next pair would be read from the wrong byte.
            const size_t bytes = four ? (c + 1u) / 2 : c;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (f.size() - at < padded) return kStatusParam;
            for (int i = 0; i < c; ++i)
                put(four ? (i & 1 ? f[at + i / 2] & 15 : f[at + i / 2] >> 4) : f[at + i]);
            at += padded;
        }
    }
    return kStatusOK;
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

} // namespace

// The output is emptied first and set only on success, so a file that breaks off halfway yields no
// partial picture.
Status decodeBmp(std::span<const uint8_t> bytes, SurfaceRef* out) {
    if (!out) return kStatusParam;
    out->reset();
    Header h;
    if (!readHeader(bytes, h)) return kStatusParam;
    SurfaceRef surface = newImageSurface(uint64_t(h.width), uint64_t(h.height));
    if (!surface) return kStatusMemory;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const Status status = rle ? readRle(bytes, h, *surface) : readPlain(bytes, h, *surface);
    if (status == kStatusOK) *out = std::move(surface);
    return status;
}

Status encodeBmp(const Surface& surface, std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    out->clear();
    // A width of 5 gives 15 bytes, rounded up to 16.
    const size_t stride = (size_t(surface.width()) * 3 + 3) & ~size_t(3);
    const uint64_t total = kFileHeader + kInfoHeader + uint64_t(stride) * surface.height();
    // The file size is stored in 32 bits, so a larger total could not be written down.
    if (total > UINT32_MAX) return kStatusParam;
    constexpr uint32_t kDotsPerMetre = 2835; // 72 dots an inch
    out->reserve(size_t(total));
    out->push_back('B');
    out->push_back('M');
    put32(*out, uint32_t(total));
    put32(*out, 0);
    put32(*out, kFileHeader + kInfoHeader);
    put32(*out, kInfoHeader);
    put32(*out, uint32_t(surface.width()));
    // The positive height marks the rows as bottom-up and must agree with the loop below, which
    // starts at the last row.
    put32(*out, uint32_t(surface.height()));
    put16(*out, 1);
    put16(*out, 24);
    put32(*out, kPlain);
    put32(*out, uint32_t(stride * surface.height()));
    put32(*out, kDotsPerMetre);
    put32(*out, kDotsPerMetre);
    put32(*out, 0);
    put32(*out, 0);
    // Rows bottom-up, each blue, green, red a pixel, padded to 4 bytes.
    for (int y = surface.height() - 1; y >= 0; --y) {
        const size_t start = out->size();
        for (int x = 0; x < surface.width(); ++x) {
            const RGB c = surface.colorOf(surface.pixel(x, y));
            out->push_back(c.b);
            out->push_back(c.g);
            out->push_back(c.r);
        }
        // Pads from the row's own start, since the header's 54 bytes are not a multiple of 4.
        out->resize(start + stride, 0);
    }
    return kStatusOK;
}

} // namespace plat
