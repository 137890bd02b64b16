/*
 * Converts between FFmpeg frames and 32-bit surfaces of the same size with libswscale.
 * frameToSurface makes a new surface and leaves the work to frameIntoSurface, while surfaceToFrame
 * goes the other way. Both directions take their scaler from one per-thread cache. For YUV formats
 * they set matrix and range again on each call, because a cached scaler keeps those of the picture
 * before.
 */
#include "platform/movie/PictureConvert.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace plat {

namespace {

// Our 32-bit pixels lie as alpha, red, green, blue bytes in memory.
constexpr AVPixelFormat kSurfaceFormat = AV_PIX_FMT_ARGB;

// The formats whose name says full range, whatever the frame says.
bool fullRange(const AVFrame* frame) {
    switch (AVPixelFormat(frame->format)) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        // An unspecified range counts as limited.
        return frame->color_range == AVCOL_RANGE_JPEG;
    }
}

// The matrix of the frame; an unspecified one is BT.601 below HD and BT.709
// from it, as players take it.
int matrixOf(const AVFrame* frame) {
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    default:
        // Height alone decides here: 576 rows give BT.601, 720 rows BT.709.
        return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// Frees the cached context when its thread ends.
struct Scaler {
    SwsContext* context = nullptr;
    ~Scaler() { sws_freeContext(context); }
};

// One converter per thread, kept between pictures of the same shape.
SwsContext* converter(int w, int h, AVPixelFormat from, AVPixelFormat to) {
    thread_local Scaler scaler;
    // sws_getCachedContext returns the old context if size and formats match; otherwise it frees
    // that one and makes another. The result must therefore be stored back, and a pointer from an
    // earlier call may be dead after this one.
    scaler.context = sws_getCachedContext(scaler.context, w, h, from, w, h, to,
                                          SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                          nullptr, nullptr, nullptr);
    return scaler.context;
}

bool isYuv(AVPixelFormat f) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(f);
    // Grey formats have fewer than three components and so skip the matrix setup.
    return d && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

} // namespace

Status frameToSurface(const AVFrame* frame, SurfaceRef* out) {
    if (!frame || !out || frame->width <= 0 || frame->height <= 0) return kStatusParam;
    SurfaceRef s = Surface::create(frame->width, frame->height, 32);
    if (!s) return kStatusMemory;
    // The caller's surface is replaced only after the conversion has succeeded.
    if (Status st = frameIntoSurface(frame, *s)) return st;
    *out = std::move(s);
    return kStatusOK;
}

Status frameIntoSurface(const AVFrame* frame, Surface& s) {
    if (!frame || frame->width <= 0 || frame->height <= 0 || s.depth() != 32 || s.width() != frame->width ||
        s.height() != frame->height)
        return kStatusParam;
    const AVPixelFormat from = AVPixelFormat(frame->format);
    // Also ensures that the format has a descriptor, which the alpha test below reads without a
    // null check.
    if (!sws_isSupportedInput(from)) return kStatusParam;
    SwsContext* c = converter(frame->width, frame->height, from, kSurfaceFormat);
    if (!c) return kStatusParam;
    if (isYuv(from)) {
        const int* matrix = sws_getCoefficients(matrixOf(frame));
        // The first table and range describe the frame, the second the surface, whose RGB is full
        // range. Brightness 0 and 1 << 16, which is 1.0 in 16.16, for contrast and saturation
        // leave the picture unadjusted.
        sws_setColorspaceDetails(c, matrix, fullRange(frame) ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    uint8_t* dst[4] = {s.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(s.rowBytes()), 0, 0, 0};
    // sws_scale returns the rows it wrote; source and target are equally high, so another number
    // means failure.
    if (sws_scale(c, frame->data, frame->linesize, 0, frame->height, dst, dstStride) !=
        frame->height)
        return kStatusIO;
    // Pictures are opaque: a format without alpha leaves it to the scaler.
    if (!(av_pix_fmt_desc_get(from)->flags & AV_PIX_FMT_FLAG_ALPHA))
        for (int y = 0; y < s.height(); ++y) {
            uint8_t* p = s.row(y);
            // Alpha is the first of the four bytes, so pixel 2 has it at p[8].
            for (int x = 0; x < s.width(); ++x) p[4 * x] = 0xFF;
        }
    return kStatusOK;
}

// The frame's buffers must be writable, which writeMovie sees to before each call. A YUV target
// without alpha drops the surface's alpha.
Status surfaceToFrame(const Surface& surface, AVFrame* frame) {
    if (!frame || surface.depth() != 32 || surface.width() != frame->width ||
        surface.height() != frame->height)
        return kStatusParam;
    const AVPixelFormat to = AVPixelFormat(frame->format);
    if (!sws_isSupportedOutput(to)) return kStatusParam;
    SwsContext* c = converter(frame->width, frame->height, kSurfaceFormat, to);
    if (!c) return kStatusParam;
    if (isYuv(to)) {
        // The tables stand the other way round from frameIntoSurface: the surface is now the
        // source and the frame the target.
        sws_setColorspaceDetails(c, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(matrixOf(frame)), fullRange(frame) ? 1 : 0,
                                 0, 1 << 16, 1 << 16);
    }
    const uint8_t* src[4] = {surface.data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {int(surface.rowBytes()), 0, 0, 0};
    if (sws_scale(c, src, srcStride, 0, frame->height, frame->data, frame->linesize) !=
        frame->height)
        return kStatusIO;
    return kStatusOK;
}

} // namespace plat
