/*
 * Reads and writes TIFF files held in memory by giving libtiff callbacks in place of a file. open
 * hands it a MemoryFile, over the caller's input bytes or over an output vector, and reads, writes
 * and seeks share that object's position and size. The MemoryFile must outlive the TIFF handle, so
 * it is declared first. libtiff's messages are dropped, and failures reach the caller as a Status.
 */
#include "platform/image/TiffCodec.h"

#include "platform/image/ImagePixels.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {

namespace {

// The bytes libtiff reads or writes, with its position.
struct MemoryFile {
    const uint8_t* input = nullptr; // reading
    std::vector<uint8_t>* output = nullptr; // writing
    // Input length when reading, highest end written when writing; a writer's seek may leave
    // position beyond it.
    uint64_t size = 0;
    uint64_t position = 0;
};

MemoryFile& fileOf(thandle_t h) {
    return *static_cast<MemoryFile*>(h);
}

tmsize_t readProc(thandle_t h, void* buffer, tmsize_t count) {
    MemoryFile& f = fileOf(h);
    // A read at or past the end gives 0 bytes, and the test keeps the subtraction below from
    // wrapping.
    if (count <= 0 || f.position >= f.size) return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(count), f.size - f.position);
    // libtiff may read back what it has written, so without input the output serves as the source.
    const uint8_t* from = f.input ? f.input : f.output->data();
    std::memcpy(buffer, from + f.position, size_t(n));
    f.position += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t h, void* buffer, tmsize_t count) {
    MemoryFile& f = fileOf(h);
    if (!f.output || count < 0) return -1;
    const uint64_t end = f.position + uint64_t(count);
    if (end > kMaxImageFileBytes) return -1;
    // Growing fills a gap left by a seek with zeros: size 8, position 20 and count 4 give 24
    // bytes, with 8 to 19 zero.
    if (end > f.output->size()) f.output->resize(size_t(end));
    std::memcpy(f.output->data() + f.position, buffer, size_t(count));
    f.position = end;
    f.size = std::max(f.size, end);
    return count;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    MemoryFile& f = fileOf(h);
    uint64_t base = whence == SEEK_CUR ? f.position : whence == SEEK_END ? f.size : 0;
    const uint64_t target = base + offset;
    // A reader never goes past its bytes; a writer may leave a gap.
    if (target < base || (f.input && target > f.size) || target > kMaxImageFileBytes)
        return toff_t(-1);
    f.position = target;
    return target;
}

int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t h) {
    return fileOf(h).size;
}
int mapProc(thandle_t, void**, toff_t*) {
    // Zero tells libtiff that mapping is not available, so it goes through readProc.
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) {}

int quiet(TIFF*, void*, const char*, const char*, va_list) {
    // Nonzero marks the message as handled, which keeps libtiff's global handlers from printing
    // it.
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle open(MemoryFile& file, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImageFileBytes));
    TIFF* t = TIFFClientOpenExt("memory", mode, &file, readProc, writeProc, seekProc, closeProc,
                                sizeProc, mapProc, unmapProc, options);
    // libtiff has copied the options by now, so they are freed whether or not the open succeeded.
    TIFFOpenOptionsFree(options);
    return TiffHandle(t);
}

} // namespace

Status decodeTiff(std::span<const uint8_t> bytes, SurfaceRef* out, bool* alphaChannel) {
    if (!out) return kStatusParam;
    out->reset();
    if (bytes.size() < 8) return kStatusParam;
    MemoryFile file{bytes.data(), nullptr, bytes.size(), 0};
    TiffHandle tif = open(file, "rm");
    if (!tif) return kStatusParam;
    uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) ||
        !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h))
        return kStatusParam;
    if (alphaChannel) {
        // 8-bit RGBA has 4 samples, 1 of them extra, and gives true; CMYK has 4 and no extra, grey
        // with alpha has 2, and both give false.
        uint16_t samples = 1, bits = 8, extra = 0;
        uint16_t* extraTypes = nullptr;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
        *alphaChannel = extra > 0 && samples == 4 && bits == 8;
    }
    char message[1024];
    if (!TIFFRGBAImageOK(tif.get(), message)) return kStatusParam;
    // Applies the size limits, so it comes before w * h words are allocated for the raster.
    SurfaceRef surface = newImageSurface(w, h);
    if (!surface) return kStatusMemory;
    // libtiff's words: R in the low byte to A in the high, premultiplied.
    std::vector<uint32_t> raster(size_t(w) * size_t(h));
    // Top-left is asked for because libtiff's plain RGBA reader gives rows from the bottom up.
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
        return kStatusParam;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* p = surface->row(int(y));
        const uint32_t* v = &raster[size_t(y) * w];
        for (uint32_t x = 0; x < w; ++x, p += 4) {
            p[0] = uint8_t(TIFFGetA(v[x]));
            p[1] = uint8_t(TIFFGetR(v[x]));
            p[2] = uint8_t(TIFFGetG(v[x]));
            p[3] = uint8_t(TIFFGetB(v[x]));
        }
    }
    *out = std::move(surface);
    return kStatusOK;
}

Status encodeTiff(const Surface& surface, std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    out->clear();
    MemoryFile file{nullptr, out, 0, 0};
    Status status = kStatusParam;
    {
        // The handle lives in this block because closing it may still write to out, which is
        // cleared or sized after it.
        TiffHandle tif = open(file, "w");
        if (!tif) return kStatusMemory;
        TIFF* t = tif.get();
        const bool alpha = !surfaceIsOpaque(surface);
        const uint16_t samples = alpha ? 4 : 3;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(surface.width()));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(surface.height()));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 72.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, 72.0);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (alpha) {
            const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        std::vector<uint8_t> rgba(size_t(surface.width()) * 4);
        status = kStatusOK;
        for (int y = 0; y < surface.height() && status == kStatusOK; ++y) {
            readStraightRow(surface, y, rgba.data());
            // Squeezes RGBA to RGB in place, left to right so that no pixel is overwritten before
            // it moves. Pixel 1 goes from bytes 4 to 6 into 3 to 5, an overlap that needs memmove.
            if (!alpha)
                for (int x = 0; x < surface.width(); ++x)
                    std::memmove(&rgba[3 * size_t(x)], &rgba[4 * size_t(x)], 3);
            if (TIFFWriteScanline(t, rgba.data(), uint32_t(y), 0) < 0) status = kStatusIO;
        }
        // The directory carries the tags; without it the strips could not be found.
        if (status == kStatusOK && !TIFFWriteDirectory(t)) status = kStatusIO;
    }
    if (status != kStatusOK) out->clear();
    else out->resize(size_t(file.size));
    return status;
}

} // namespace plat
