#pragma once
// What the picture benchmarks share: a photo-like picture to encode, and
// libjpeg-turbo decoding a JPEG at scale_num / 8 into RGB rows as djpeg
// does, the reference the program's decoding is measured beside.

#include "platform/gfx/PixelFormat.h"
#include "platform/gfx/Surface.h"

#include <jpeglib.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

// Smooth gradients with some detail.
inline plat::SurfaceRef photo(int w, int h) {
    plat::SurfaceRef s = plat::Surface::create(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s->setPixel(x, y,
                        plat::packARGB({uint8_t(128 + 100 * std::sin(x * 0.02)),
                                        uint8_t(y * 255 / h),
                                        uint8_t(((x / 16 + y / 16) & 1) ? 200 : 60)}));
    return s;
}

// The pixels decoded.
inline size_t libjpegDecode(const std::vector<uint8_t>& jpeg, unsigned scaleNum) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = scaleNum;
    d.scale_denom = 8;
    jpeg_start_decompress(&d);
    std::vector<uint8_t> row(size_t(d.output_width) * size_t(d.output_components));
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
    }
    const size_t pixels = size_t(d.output_width) * d.output_height;
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return pixels;
}

} // namespace bench
