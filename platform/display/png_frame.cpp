#include "platform/display/png_frame.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace plat {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

} // namespace

bool writeFramePNG(const std::string& path, const uint8_t* pixels, int width, int height,
                   size_t rowBytes) {
    if (!pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        rowBytes < size_t(width) * 4)
        return false;
    // Each row: filter byte 0, then R, G, B, A with the alpha divided out.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * rowBytes;
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            const unsigned a = p[0];
            for (int c = 1; c <= 3; ++c) {
                const unsigned v = a ? (p[c] * 255u + a / 2) / a : 0;
                raw.push_back(uint8_t(v > 255 ? 255 : v));
            }
            raw.push_back(uint8_t(a));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace plat

namespace plat {

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The Paeth predictor of the PNG filters.
uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

} // namespace

bool readFramePNG(const std::string& path, Frame* out) {
    if (!out) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> file;
    uint8_t buffer[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        file.insert(file.end(), buffer, buffer + n);
        if (file.size() > kMaxFrameFileBytes) {
            tooLarge = true;
            break;
        }
    }
    std::fclose(f);
    return !tooLarge && decodeFramePNG(file.data(), file.size(), out);
}

bool decodeFramePNG(const uint8_t* bytes, size_t size, Frame* out) {
    if (!out || (!bytes && size)) return false;
    const std::span<const uint8_t> file(bytes, size);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;

    // Chunks: length, type, data, CRC; IHDR first, IDAT data joined.
    uint32_t width = 0, height = 0;
    int channels = 0;
    bool header = false;
    std::vector<uint8_t> packed;
    size_t at = 8;
    for (;;) {
        if (file.size() - at < 12) return false;
        const uint32_t length = be32(&file[at]);
        if (length > file.size() - at - 12) return false;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = &file[at + 8];
        if (be32(data + length) != uint32_t(crc32(0, type, uInt(length + 4)))) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || header) return false;
            width = be32(data);
            height = be32(data + 4);
            // 8 bits a channel, RGB (2) or RGBA (6), standard compression and
            // filters, no interlace.
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[10] || data[11] || data[12])
                return false;
            if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
            channels = data[9] == 6 ? 4 : 3;
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!header) return false;
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else if (!(type[0] & 0x20)) {
            return false; // a critical chunk this reader does not know
        }
        at += size_t(length) + 12;
    }
    if (!header) return false;
    const size_t stride = size_t(width) * size_t(channels);
    // Deflate packs at most about 1032 bytes into one: a header that asks
    // for more than the data can hold is refused before anything is made.
    const size_t rawBytes = size_t(height) * (stride + 1);
    if (rawBytes / 1032 > packed.size() + 64) return false;
    std::vector<uint8_t> raw(rawBytes);
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return false;

    // Undo each row's filter against the row above (zeros above the first).
    std::vector<uint8_t> prior(stride, 0), row(stride);
    out->width = int(width);
    out->height = int(height);
    out->pixels.assign(size_t(width) * size_t(height) * 4, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = &raw[size_t(y) * (stride + 1)];
        const uint8_t filter = in[0];
        if (filter > 4) return false;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= size_t(channels) ? row[i - size_t(channels)] : 0;
            const int b = prior[i];
            const int c = i >= size_t(channels) ? prior[i - size_t(channels)] : 0;
            int predicted = 0;
            switch (filter) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                break;
            }
            row[i] = uint8_t(in[1 + i] + predicted);
        }
        // Straight R, G, B, A to premultiplied A, R, G, B.
        uint8_t* dst = &out->pixels[size_t(y) * size_t(width) * 4];
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &row[size_t(x) * size_t(channels)];
            const unsigned alpha = channels == 4 ? p[3] : 255;
            dst[x * 4] = uint8_t(alpha);
            for (int k = 0; k < 3; ++k)
                dst[x * 4 + 1 + k] = uint8_t((p[k] * alpha + 127) / 255);
        }
        prior.swap(row);
    }
    return true;
}

} // namespace plat
