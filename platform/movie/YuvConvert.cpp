/*
 * Converts between 8-bit YUV frames and surfaces with integer arithmetic of its own, without
 * libswscale. Both directions first ask layoutOf for the chroma shifts and the range, then choose
 * their 16.16 factors by that range. The matrix is BT.601 whatever colorspace the frame names.
 * Reading repeats a chroma sample over its block, and writing averages the block.
 */
#include "platform/movie/YuvConvert.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace plat {

namespace {

// Needed because valid YUV can lie outside RGB: in limited range Y 235 with V 240 gives red 434,
// which becomes 255.
uint8_t clamp8(int v) {
    return uint8_t(std::clamp(v, 0, 255));
}

// The shifts are base-2 logarithms of the chroma block's size: 1 and 1 for 4:2:0, 1 and 0 for
// 4:2:2, 0 and 0 for 4:4:4.
struct Layout {
    int shiftX = 0;
    int shiftY = 0;
    bool fullRange = false;
};

bool layoutOf(const AVFrame* frame, Layout& out) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
    // Shifts above 1 are refused, which rules out 4:1:1 with its chroma at a quarter of the width.
    if (!d || d->nb_components != 3 || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) ||
        (d->flags & AV_PIX_FMT_FLAG_RGB) || d->comp[0].depth != 8 || d->log2_chroma_w > 1 ||
        d->log2_chroma_h > 1)
        return false;
    out.shiftX = d->log2_chroma_w;
    out.shiftY = d->log2_chroma_h;
    AVPixelFormat f = AVPixelFormat(frame->format);
    out.fullRange = frame->color_range == AVCOL_RANGE_JPEG || f == AV_PIX_FMT_YUVJ420P ||
                    f == AV_PIX_FMT_YUVJ422P || f == AV_PIX_FMT_YUVJ444P;
    return true;
}

} // namespace

// BT.601 in 16.16 fixed point. Limited range:
//   R = 1.164 (Y - 16) + 1.596 (V - 128)
//   G = 1.164 (Y - 16) - 0.392 (U - 128) - 0.813 (V - 128)
//   B = 1.164 (Y - 16) + 2.017 (U - 128)
// Full range drops the 16 offset and the 1.164 scale, with 1.402, 0.344,
// 0.714 and 1.772 as the colour factors.
Status yuvFrameToSurface(const AVFrame* frame, SurfaceRef* out) {
    Layout layout;
    if (!frame || !layoutOf(frame, layout)) return kStatusParam;
    SurfaceRef s = Surface::create(frame->width, frame->height, 32);
    if (!s) return kStatusMemory;
    const bool full = layout.fullRange;
    // The factors are the decimals above times 65536, such as 1.164 giving 76284.
    const int ky = full ? 65536 : 76284, kv = full ? 91881 : 104595;
    const int kgu = full ? 22554 : 25690, kgv = full ? 46802 : 53281, ku = full ? 116130 : 132186;
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* py = frame->data[0] + y * frame->linesize[0];
        // In 4:2:0, rows 6 and 7 both read chroma row 3.
        const uint8_t* pu = frame->data[1] + (y >> layout.shiftY) * frame->linesize[1];
        const uint8_t* pv = frame->data[2] + (y >> layout.shiftY) * frame->linesize[2];
        uint8_t* o = s->row(y);
        for (int x = 0; x < frame->width; ++x, o += 4) {
            int yy = (py[x] - (full ? 0 : 16)) * ky;
            int u = pu[x >> layout.shiftX] - 128, v = pv[x >> layout.shiftX] - 128;
            o[0] = 255;
            // Adding 32768, half of 65536, rounds to nearest. Limited white, Y 235 with neutral
            // chroma, gives 219 * 76284, which comes to 255 after the shift.
            o[1] = clamp8((yy + kv * v + 32768) >> 16);
            o[2] = clamp8((yy - kgu * u - kgv * v + 32768) >> 16);
            o[3] = clamp8((yy + ku * u + 32768) >> 16);
        }
    }
    *out = std::move(s);
    return kStatusOK;
}

// The inverse, averaged over each chroma block:
//   Y = 16 + 0.257 R + 0.504 G + 0.098 B  (full: 0.299, 0.587, 0.114)
//   U = 128 - 0.148 R - 0.291 G + 0.439 B (full: -0.169, -0.331, 0.5)
//   V = 128 + 0.439 R - 0.368 G - 0.071 B (full: 0.5, -0.419, -0.081)
Status surfaceToYuvFrame(const Surface& surface, AVFrame* frame) {
    Layout layout;
    if (!frame || !layoutOf(frame, layout) || surface.width() != frame->width ||
        surface.height() != frame->height)
        return kStatusParam;
    const bool full = layout.fullRange;
    for (int y = 0; y < frame->height; ++y) {
        uint8_t* py = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            RGB c = surface.colorOf(surface.pixel(x, y));
            // This v is the luma value. The full-range weights add up to 65536, so white stays
            // 255; the limited ones bring it to 219, plus 16 makes 235.
            int v = full ? (19595 * c.r + 38470 * c.g + 7471 * c.b + 32768) >> 16
                         : 16 + ((16843 * c.r + 33030 * c.g + 6423 * c.b + 32768) >> 16);
            py[x] = clamp8(v);
        }
    }
    // Rounds up so that an odd edge gets its own chroma sample: width 5 with shift 1 gives 3.
    int cw = (frame->width + (1 << layout.shiftX) - 1) >> layout.shiftX;
    int ch = (frame->height + (1 << layout.shiftY) - 1) >> layout.shiftY;
    for (int cy = 0; cy < ch; ++cy) {
        uint8_t* pu = frame->data[1] + cy * frame->linesize[1];
        uint8_t* pv = frame->data[2] + cy * frame->linesize[2];
        for (int cx = 0; cx < cw; ++cx) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < (1 << layout.shiftY); ++dy) {
                for (int dx = 0; dx < (1 << layout.shiftX); ++dx) {
                    int x = (cx << layout.shiftX) + dx, y = (cy << layout.shiftY) + dy;
                    // At width 5 the last block covers columns 4 and 5, and column 5 is skipped. A
                    // block's first pixel is always inside, so n is at least 1 in the division
                    // below.
                    if (x >= frame->width || y >= frame->height) continue;
                    RGB c = surface.colorOf(surface.pixel(x, y));
                    r += c.r, g += c.g, b += c.b, ++n;
                }
            }
            r /= n, g /= n, b /= n;
            // Each set of chroma factors adds up to zero, so greys give exactly 128. Full-range
            // pure blue reaches 256, which clamp8 brings back to 255.
            int u = full ? 128 + ((-11059 * r - 21709 * g + 32768 * b + 32768) >> 16)
                         : 128 + ((-9699 * r - 19071 * g + 28770 * b + 32768) >> 16);
            int v = full ? 128 + ((32768 * r - 27439 * g - 5329 * b + 32768) >> 16)
                         : 128 + ((28770 * r - 24117 * g - 4653 * b + 32768) >> 16);
            pu[cx] = clamp8(u);
            pv[cx] = clamp8(v);
        }
    }
    return kStatusOK;
}

} // namespace plat
