#include "platform/image/JpegDecoder.h"

#include "platform/image/ImageScale.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace plat {

namespace {

// libjpeg reports fatal errors through error_exit; it jumps back here.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void silence(j_common_ptr, int) {}

// One decoded CMYK row into 32-bit pixels: alpha, red, green, blue bytes.
// Inverted CMYK: each stored byte is 255 minus the ink, so the colour is the
// stored value scaled by the stored black.
void storeCmykRow(const uint8_t* in, int width, bool inverted, uint8_t* out) {
    for (int x = 0; x < width; ++x, out += 4, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[0] = 255;
        out[1] = uint8_t(c * k / 255);
        out[2] = uint8_t(m * k / 255);
        out[3] = uint8_t(y * k / 255);
    }
}

// A Huffman-coded scan spends at least one bit on every block it codes, and
// the first scan codes every block of some component: at worst a chroma
// component at a quarter of the resolution, one 8 x 8 block for every
// 16 x 16 square. Data shorter than that lacks most of the picture, which
// the library would pad out at full cost.
bool tooShortForItsSize(const jpeg_decompress_struct& info, size_t bytes) {
    if (info.arith_code) return false;
    const uint64_t squares =
        (uint64_t(info.image_width) + 15) / 16 * ((uint64_t(info.image_height) + 15) / 16);
    return uint64_t(bytes) * 8 < squares;
}

// The smallest scale n/8 whose output still reaches the needed sides.
unsigned scaleFor(const jpeg_decompress_struct& info, JpegNeed need) {
    const auto reaches = [](unsigned own, int needed, unsigned n) {
        const unsigned want = needed <= 0 ? own : std::min(own, unsigned(needed));
        return (uint64_t(own) * n + 7) / 8 >= want;
    };
    unsigned n = 1;
    while (n < 8 && !(reaches(info.image_width, need.width, n) &&
                      reaches(info.image_height, need.height, n)))
        ++n;
    return n;
}

// Kept apart from the jump so that no object with a destructor lives in
// the frame that longjmp leaves. The rows go into *target when given (it
// must have the decoded size), else into a new surface in *out (which
// may then hold a part-decoded picture on failure). Grey and colour
// pictures come out of the library as the surface's own A, R, G, B bytes,
// straight into its rows; CMYK goes through a row of its own.
Status decode(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const uint8_t> bytes,
              JpegNeed need, Surface* target, SurfaceRef* out, std::vector<uint8_t>& row,
              int* ownWidth, int* ownHeight) {
    if (setjmp(errors.jump)) return kStatusParam;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return kStatusParam;
    if (!imageSizeAllowed(info.image_width, info.image_height)) return kStatusMemory;
    if (tooShortForItsSize(info, bytes.size())) return kStatusParam;
    if (ownWidth) *ownWidth = int(info.image_width);
    if (ownHeight) *ownHeight = int(info.image_height);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk && info.num_components != 4) return kStatusParam;
    if (!cmyk && info.num_components != 1 && info.num_components != 3) return kStatusParam;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_ARGB;
    info.scale_num = scaleFor(info, need);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (target && (target->depth() != 32 || JDIMENSION(target->width()) != info.output_width ||
                   JDIMENSION(target->height()) != info.output_height))
        return kStatusParam;
    jpeg_start_decompress(&info);
    if (!target) {
        *out = Surface::create(int(info.output_width), int(info.output_height), 32);
        if (!*out) return kStatusMemory;
    }
    if (cmyk) row.resize(size_t(info.output_width) * 4);
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        uint8_t* into = (target ? target : out->get())->row(y);
        JSAMPROW rows[1] = {cmyk ? row.data() : into};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return kStatusParam;
        if (cmyk) storeCmykRow(row.data(), int(info.output_width), inverted, into);
    }
    jpeg_finish_decompress(&info);
    return kStatusOK;
}

Status decodeWith(std::span<const uint8_t> bytes, JpegNeed need, Surface* target, SurfaceRef* out,
                  int* ownWidth, int* ownHeight) {
    if (bytes.size() < 4 || bytes.size() > 0x7FFFFFFF) return kStatusParam;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = silence;
    jpeg_create_decompress(&info);
    std::vector<uint8_t> row;
    const Status status = decode(info, errors, bytes, need, target, out, row, ownWidth, ownHeight);
    jpeg_destroy_decompress(&info);
    return status;
}

} // namespace

Status decodeJpeg(std::span<const uint8_t> bytes, SurfaceRef* out, JpegNeed need, int* ownWidth,
                  int* ownHeight) {
    if (!out) return kStatusParam;
    out->reset();
    SurfaceRef surface;
    const Status status = decodeWith(bytes, need, nullptr, &surface, ownWidth, ownHeight);
    if (status == kStatusOK) *out = std::move(surface);
    return status;
}

Status decodeJpeg(std::span<const uint8_t> bytes, SurfaceRef* out) {
    return decodeJpeg(bytes, out, {}, nullptr, nullptr);
}

namespace {

Status readHeader(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const uint8_t> bytes,
                  int* width, int* height) {
    if (setjmp(errors.jump)) return kStatusParam;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return kStatusParam;
    *width = int(info.image_width);
    *height = int(info.image_height);
    return kStatusOK;
}

} // namespace

Status readJpegSize(std::span<const uint8_t> bytes, int* width, int* height) {
    if (!width || !height || bytes.size() < 4 || bytes.size() > 0x7FFFFFFF) return kStatusParam;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = silence;
    jpeg_create_decompress(&info);
    const Status status = readHeader(info, errors, bytes, width, height);
    jpeg_destroy_decompress(&info);
    return status;
}

Status decodeJpegScaled(std::span<const uint8_t> bytes, int width, int height, SurfaceRef* out) {
    if (!out || width < 1 || height < 1 || !imageSizeAllowed(uint64_t(width), uint64_t(height)))
        return kStatusParam;
    out->reset();
    SurfaceRef decoded;
    if (Status status = decodeJpeg(bytes, &decoded, {width, height}, nullptr, nullptr)) return status;
    if (decoded->width() == width && decoded->height() == height) {
        *out = std::move(decoded);
        return kStatusOK;
    }
    SurfaceRef scaled = Surface::create(width, height, 32);
    if (!scaled) return kStatusMemory;
    ScaleOptions replace;
    replace.over = false;
    drawScaled(*decoded, *scaled, Rect{0, 0, width, height}, Rect{0, 0, width, height}, replace);
    *out = std::move(scaled);
    return kStatusOK;
}

Status decodeJpegInto(std::span<const uint8_t> bytes, Surface& target) {
    return decodeWith(bytes, {}, &target, nullptr, nullptr, nullptr);
}

namespace {

Status encode(jpeg_compress_struct& info, ErrorManager& errors, const Surface& surface, int quality,
              std::vector<uint8_t>& row, unsigned char** buffer, unsigned long* size) {
    if (setjmp(errors.jump)) return kStatusParam;
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(surface.width());
    info.image_height = JDIMENSION(surface.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (quality >= 90) {
        // No chroma subsampling at high qualities.
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    row.resize(size_t(surface.width()) * 3);
    for (int y = 0; y < surface.height(); ++y) {
        if (surface.depth() == 32) {
            const uint8_t* p = surface.row(y);
            for (int x = 0; x < surface.width(); ++x, p += 4) {
                row[3 * x] = p[1];
                row[3 * x + 1] = p[2];
                row[3 * x + 2] = p[3];
            }
        } else {
            for (int x = 0; x < surface.width(); ++x) {
                RGB c = surface.colorOf(surface.pixel(x, y));
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return kStatusOK;
}

} // namespace

Status encodeJpeg(const Surface& surface, int quality, std::vector<uint8_t>* out) {
    if (!out) return kStatusParam;
    out->clear();
    if (surface.width() > JPEG_MAX_DIMENSION || surface.height() > JPEG_MAX_DIMENSION)
        return kStatusParam;
    quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = silence;
    jpeg_create_compress(&info);
    std::vector<uint8_t> row;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Status status = encode(info, errors, surface, quality, row, &buffer, &size);
    jpeg_destroy_compress(&info);
    if (status == kStatusOK) out->assign(buffer, buffer + size);
    std::free(buffer);
    return status;
}

} // namespace plat
