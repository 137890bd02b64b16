/*
 * Reads the first picture of a GIF file into a surface and writes a surface as a GIF of one
 * picture, using giflib for the format. The library reaches memory through two callbacks,
 * readInput over a Reader and writeOutput over the caller's vector, both found through UserData.
 * Decoding walks the records, remembers the transparent index and hands over to readPicture at the
 * first image. Encoding settles palette and indices in makePalette before a byte is written, then
 * makes the library calls in file order.
 */
#include "platform/image/GifCodec.h"

#include "platform/image/ImagePixels.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace plat {

namespace {

struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Gives fewer bytes than asked for at the end of the input, which giflib takes as a read error.
// `at` never exceeds the size, so the subtraction cannot wrap.
int readInput(GifFileType* gif, GifByteType* buffer, int count) {
    auto* r = static_cast<Reader*>(gif->UserData);
    if (count <= 0) return 0;
    const size_t n = std::min(size_t(count), r->bytes.size() - r->at);
    std::memcpy(buffer, r->bytes.data() + r->at, n);
    r->at += n;
    return int(n);
}

// Returning 0 makes giflib's write fail, which is how the size limit reaches encodeGif as an
// error.
int writeOutput(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (count < 0 || out->size() + size_t(count) > kMaxImageFileBytes) return 0;
    out->insert(out->end(), data, data + count);
    return count;
}

struct DecoderCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
// On its normal path encodeGif releases the pointer and closes the file itself, because this
// deleter has no way to report a failed close.
struct EncoderCloser {
    void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};
struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The rows of an interlaced picture in the order they are stored: every
// 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> storedRowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

Status readPicture(GifFileType* gif, int transparent, SurfaceRef* out) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return kStatusParam;
    const GifImageDesc& d = gif->Image;
    // A picture's own colour table takes precedence over the file's shared one.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0) return kStatusParam;
    // The logical screen, grown to hold the picture when it says less.
    const uint64_t width = std::max<uint64_t>(uint64_t(gif->SWidth), uint64_t(d.Left) + d.Width);
    const uint64_t height = std::max<uint64_t>(uint64_t(gif->SHeight), uint64_t(d.Top) + d.Height);
    SurfaceRef surface = newImageSurface(width, height);
    if (!surface) return kStatusMemory;
    std::vector<GifPixelType> line(size_t(d.Width));
    // Lines can only be decoded in sequence, so the loop follows the stored order and places each
    // line at its row y.
    for (int y : storedRowOrder(d.Height, d.Interlace)) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return kStatusParam;
        uint8_t* p = surface->row(d.Top + y) + 4 * size_t(d.Left);
        for (int x = 0; x < d.Width; ++x, p += 4) {
            const int index = line[size_t(x)];
            // Transparent pixels and indices beyond the table leave the surface's pixel as it was
            // created.
            if (index == transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            p[0] = 255, p[1] = c.Red, p[2] = c.Green, p[3] = c.Blue;
        }
    }
    *out = std::move(surface);
    return kStatusOK;
}

} // namespace

Status decodeGif(std::span<const uint8_t> bytes, SurfaceRef* out) {
    if (!out) return kStatusParam;
    out->reset();
    if (bytes.size() < 13 || std::memcmp(bytes.data(), "GIF", 3) != 0) return kStatusParam;
    Reader reader{bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, DecoderCloser> gif(DGifOpen(&reader, readInput, &error));
    if (!gif) return kStatusParam;
    // No pixel index equals this value, so without a control block nothing is transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return kStatusParam;
        // Returns at the first picture; later frames are not read.
        if (type == IMAGE_DESC_RECORD_TYPE) return readPicture(gif.get(), transparent, out);
        if (type != EXTENSION_RECORD_TYPE) return kStatusParam; // ended with no picture
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return kStatusParam;
        // The first byte of a block is its length and the data starts after it. The control block
        // comes before the picture it applies to, so its index is kept until then.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
        }
        // The remaining blocks of an extension must be read through before the next record type
        // can be asked for.
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return kStatusParam;
    }
}

namespace {

// The picture as palette indices: its exact colours when there are at most
// `room`, else giflib's median cut over the opaque pixels.
bool makePalette(const Surface& s, const std::vector<uint8_t>& rgba, int room,
                 std::vector<GifColorType>& palette, std::vector<GifPixelType>& indices) {
    const size_t count = size_t(s.width()) * size_t(s.height());
    indices.assign(count, 0);
    std::map<uint32_t, int> exact;
    bool fits = true;
    for (size_t i = 0; i < count && fits; ++i) {
        const uint8_t* p = &rgba[4 * i];
        // Pixels below half alpha take no palette entry. Their index stays 0 until encodeGif
        // replaces it with the transparent one.
        if (p[3] < 128) continue;
        const uint32_t key = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        // New colours are numbered in order of appearance. The size is taken before the insertion,
        // so the first gets 0.
        auto [it, added] = exact.emplace(key, int(exact.size()));
        // One colour too many ends the loop; the indices written so far are then replaced by the
        // quantizer's.
        if (added && exact.size() > size_t(room)) fits = false;
        indices[i] = GifPixelType(it->second);
    }
    if (fits) {
        // A picture with no visible pixel still gets one black entry, which leaves index 1 for
        // transparency.
        palette.assign(std::max<size_t>(exact.size(), 1), GifColorType{0, 0, 0});
        for (const auto& [key, index] : exact)
            palette[size_t(index)] = {uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
        return true;
    }
    // The quantizer wants each channel in an array of its own.
    std::vector<GifByteType> r(count), g(count), b(count);
    for (size_t i = 0; i < count; ++i)
        r[i] = rgba[4 * i], g[i] = rgba[4 * i + 1], b[i] = rgba[4 * i + 2];
    // Passes in the colours allowed and comes back with the number used, to which the palette is
    // then cut.
    int size = room;
    palette.assign(size_t(room), GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(unsigned(s.width()), unsigned(s.height()), &size, r.data(), g.data(),
                          b.data(), indices.data(), palette.data()) == GIF_ERROR)
        return false;
    palette.resize(size_t(std::max(size, 1)));
    return true;
}

} // namespace

Status encodeGif(const Surface& surface, std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    out->clear();
    // GIF stores width and height in 16 bits.
    if (surface.width() > 0xFFFF || surface.height() > 0xFFFF) return kStatusParam;
    std::vector<uint8_t> rgba(size_t(surface.width()) * size_t(surface.height()) * 4);
    for (int y = 0; y < surface.height(); ++y)
        readStraightRow(surface, y, &rgba[size_t(y) * size_t(surface.width()) * 4]);
    const bool transparency = !surfaceIsOpaque(surface);
    std::vector<GifColorType> palette;
    std::vector<GifPixelType> indices;
    // One of the 256 indices is held back when transparency is needed, so that the extra entry
    // still fits a byte.
    if (!makePalette(surface, rgba, transparency ? 255 : 256, palette, indices))
        return kStatusMemory;
    // The transparent index follows the colours; tables are a power of 2.
    const int transparent = transparency ? int(palette.size()) : NO_TRANSPARENT_COLOR;
    if (transparency) {
        palette.push_back({0, 0, 0});
        for (size_t i = 0; i < indices.size(); ++i)
            if (rgba[4 * i + 3] < 128) indices[i] = GifPixelType(transparent);
    }
    // Five colours give a table of 8. The palette is padded to that size because the map is built
    // from tableSize entries.
    int tableSize = 2;
    while (tableSize < int(palette.size()))
        tableSize *= 2;
    palette.resize(size_t(tableSize), GifColorType{0, 0, 0});
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(tableSize, palette.data()));
    if (!map) return kStatusMemory;

    int error = 0;
    std::unique_ptr<GifFileType, EncoderCloser> gif(EGifOpen(out, writeOutput, &error));
    if (!gif) return kStatusMemory;
    // The graphics control extension belongs to the newer version of the format, and the version
    // must be set before the screen descriptor writes the header.
    EGifSetGifVersion(gif.get(), true);
    bool ok = EGifPutScreenDesc(gif.get(), surface.width(), surface.height(), 8, 0, map.get()) !=
              GIF_ERROR;
    // The control block has to come before the image descriptor, since it applies to the picture
    // that follows.
    if (ok && transparency) {
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent};
        GifByteType block[4];
        const size_t length = EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), block) != GIF_ERROR;
    }
    // Passing no local table makes the picture use the global one written with the screen
    // descriptor.
    ok = ok && EGifPutImageDesc(gif.get(), 0, 0, surface.width(), surface.height(), false,
                                nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < surface.height(); ++y)
        ok = EGifPutLine(gif.get(), &indices[size_t(y) * size_t(surface.width())],
                         surface.width()) != GIF_ERROR;
    // Closing writes the trailer; the closer must not run a second time.
    GifFileType* closing = gif.release();
    // The close can fail as well, for instance when the trailer no longer fits the limit, so its
    // result counts.
    if (EGifCloseFile(closing, &error) == GIF_ERROR) ok = false;
    // The callback has been appending to the vector all along, so a failure must clear the partial
    // file.
    if (!ok) out->clear();
    return ok ? kStatusOK : kStatusIO;
}

} // namespace plat
