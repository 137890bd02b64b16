/*
 * Resizes a 32-bit picture into a new surface with a libswscale context made for that one call and
 * freed before the result is checked.
 */
#include "platform/movie/PictureScale.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace plat {

Status scalePicture(const Surface& picture, int width, int height, SurfaceRef* out) {
    if (!out) return kStatusParam;
    // Emptied before the other checks, so later failures leave no old picture behind.
    out->reset();
    if (picture.depth() != 32 || width <= 0 || height <= 0) return kStatusParam;
    SurfaceRef scaled = Surface::create(width, height, 32);
    if (!scaled) return kStatusMemory;
    SwsContext* scaler = sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_ARGB, width, height,
                                        AV_PIX_FMT_ARGB, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return kStatusParam;
    const uint8_t* src[4] = {picture.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(picture.rowBytes()), 0, 0, 0};
    uint8_t* dst[4] = {scaled->data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(scaled->rowBytes()), 0, 0, 0};
    const int rows = sws_scale(scaler, src, srcStride, 0, picture.height(), dst, dstStride);
    sws_freeContext(scaler);
    // The count is of output rows: scaling 480 rows to 240 must return 240, so it is compared with
    // the new height.
    if (rows != height) return kStatusParam;
    *out = std::move(scaled);
    return kStatusOK;
}

} // namespace plat
